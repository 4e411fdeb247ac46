// setup_calls.h: the symbology setup exports as table rows. Each pair of exports has its own arity
// (one to eight integers or addresses); Adapt turns one of them into a call that takes its
// arguments from a vector, and keeps the arity so that a row can be checked against its table.
#ifndef TESTS_LIBRARY_SUPPORT_SETUP_CALLS_H
#define TESTS_LIBRARY_SUPPORT_SETUP_CALLS_H

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "JQ_Barcode2D_SE4500.h"

namespace jqtest {

template <typename Arg> struct SetupCall {
    std::function<int(const std::vector<Arg> &)> call;
    size_t arity = 0;
    int operator()(const std::vector<Arg> &args) const {
        if (args.size() != arity) throw std::invalid_argument("argument count");
        return call(args);
    }
};

template <typename Arg, typename... Params, size_t... I>
int CallWithVector(int(JQIMAGER_CALL *fn)(Params...), const std::vector<Arg> &args, std::index_sequence<I...>) {
    return fn(args[I]...);
}

template <typename Arg, typename... Params> SetupCall<Arg> Adapt(int(JQIMAGER_CALL *fn)(Params...)) {
    static_assert((std::is_same_v<Params, Arg> && ...), "every argument of one setup call has one type");
    SetupCall<Arg> adapted;
    adapted.arity = sizeof...(Params);
    adapted.call = [fn](const std::vector<Arg> &args) {
        return CallWithVector(fn, args, std::index_sequence_for<Params...>{});
    };
    return adapted;
}

using GetSetupCall = SetupCall<int *>;
using SetSetupCall = SetupCall<int>;

// The name, the get call and the set call of one group: SETUP_PAIR(Code39).
#define SETUP_PAIR(name) \
    #name, ::jqtest::Adapt<int *>(&JQImagerGetSetup##name), ::jqtest::Adapt<int>(&JQImagerSetSetup##name)

} // namespace jqtest

#endif
