// device_folders.cpp: the folders of a new device's file system.
#include "internal.h"

#include <sys/stat.h>

namespace jqplat::detail {

void MakeDeviceFolders(const std::string &root) {
    // A Windows CE device's own folders, and "\Nand", the flash store that survives a cold boot
    // (where the settings' "BarcodePath" and the feedback sound of a VRAE handheld live). The
    // program's folder, the library's default storage folder, is made with the main module's path.
    static const char *const kFolders[] = {"Windows", "Temp", "My Documents", "Program Files", "Application Data",
                                           "Nand"};
    for (const char *folder : kFolders) mkdir((root + "/" + folder).c_str(), 0777);
}

} // namespace jqplat::detail
