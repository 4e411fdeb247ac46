// scene_text.h: the scene a driver key's "Scene" value describes (private to the emulator).
#ifndef EMULATOR_SRC_SCENE_TEXT_H
#define EMULATOR_SRC_SCENE_TEXT_H

#include <optional>
#include <vector>

#include "emulator/sdl_emulator.h"

namespace jqemu {

std::optional<std::vector<Symbol>> SceneFromDriverKey(LPCWSTR keyPath);

} // namespace jqemu

#endif
