// scene_text.h: the scene and the camera a driver key's values (or JQ_EMULATOR_SCENE) describe
// (private to the emulator).
#ifndef EMULATOR_SRC_SCENE_TEXT_H
#define EMULATOR_SRC_SCENE_TEXT_H

#include <optional>
#include <string>
#include <vector>

#include "emulator/sdl_emulator.h"

namespace jqemu {

// The driver key's "Scene" value as UTF-8, or nothing.
std::optional<std::string> SceneValueOfDriverKey(LPCWSTR keyPath);

// Sets up the scene when the driver is initialised from 'keyPath': a "Scene" value that is the
// path of a file is a scene file and is played; another value is a scene in one line
// (ParseScene). Without the value, the scene file that JQ_EMULATOR_SCENE names is played. False,
// with the reason on the debug output and standard error, when the scene cannot be read: the
// driver then does not start, so that a bad scene is not mistaken for an empty one.
bool SetUpSceneAtInit(LPCWSTR keyPath);
// Ends a scene that SetUpSceneAtInit plays (when the last device goes).
void EndSceneAtDeinit();

// A REG_SZ value of the driver's key as UTF-8, or a REG_DWORD value; nothing when absent or of
// another type.
std::optional<std::string> DriverKeyText(LPCWSTR keyPath, LPCWSTR name);
std::optional<DWORD> DriverKeyNumber(LPCWSTR keyPath, LPCWSTR name);

// Applies the key's "FrameFormat", "FrameRate" and "CameraImage" values, those that are present.
void CameraFromDriverKey(LPCWSTR keyPath, Engine &engine);

} // namespace jqemu

#endif
