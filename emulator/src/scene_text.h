// scene_text.h: the scene and the camera a driver key's values describe (private to the emulator).
#ifndef EMULATOR_SRC_SCENE_TEXT_H
#define EMULATOR_SRC_SCENE_TEXT_H

#include <optional>
#include <vector>

#include "emulator/sdl_emulator.h"

namespace jqemu {

std::optional<std::vector<Symbol>> SceneFromDriverKey(LPCWSTR keyPath);
// Applies the key's "FrameFormat", "FrameRate" and "CameraImage" values, those that are present.
void CameraFromDriverKey(LPCWSTR keyPath, Engine &engine);

} // namespace jqemu

#endif
