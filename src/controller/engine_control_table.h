// engine_control_table.h: the engine controls an application sets with one number, besides the
// settings blocks and the decode time-out. The controller keeps what the engine took of each, so
// that a wake-up writes it again, in this order. The ENGINE_CONTROL ids, the controller's setters,
// their engine writes and the exports are all made from these rows; the header's declarations, the
// .def file and the C# binding are checked against the exports (scripts/check-exports, the
// csharp_binding_declarations test). A header of macros only.
//
//   X(id, operation, export, convert, write)
//   id         CONTROL_<id>, its ENGINE_CONTROL
//   operation  the controller's Set<operation>(int nValue), which the export calls
//   export     the export, which takes one int
//   convert    how the export's argument becomes the value: CONTROL_AS_GIVEN, or CONTROL_SWITCH
//              (any non-zero is 1)
//   write      the command object's call that writes nValue to the engine (its request and
//              parameters are the command object's): FALSE when the engine refused it
#ifndef CONTROLLER_ENGINE_CONTROL_TABLE_H
#define CONTROLLER_ENGINE_CONTROL_TABLE_H

#define ENGINE_CONTROL_TABLE(X)                                                                                   \
    X(SAME_SYMBOL_TIMEOUT, SameSymbolTimeOut, JQImagerSetSameSymbolTimeout, CONTROL_AS_GIVEN,                   \
      SetSameSymbolTimeOut(nValue))                                                                                \
    X(MULTI_SCAN, MultiScan, JQImagerSetMultiscan, CONTROL_AS_GIVEN, SetMultiScan(nValue))                        \
    X(AIMER, Aimer, JQImagerSetAimer, CONTROL_SWITCH, ControlScanner(SDL_CONTROL_AIMER, nValue))                 \
    X(LIGHT, Light, JQImagerSetLight, CONTROL_SWITCH, ControlScanner(SDL_CONTROL_ILLUMINATION, nValue))

#define CONTROL_AS_GIVEN(nArgument) (nArgument)
#define CONTROL_SWITCH(nArgument) ((nArgument) != 0 ? 1 : 0)

#endif
