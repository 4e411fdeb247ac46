// driver_debug.h: the SDL driver's debug settings, written into the registry at every library load.
#ifndef DIAG_DRIVER_DEBUG_H
#define DIAG_DRIVER_DEBUG_H

// Looks for the marker files "DumpSerial.dat" and "DumpFile.dat" and writes DebugFile, DebugLevel
// and DebugMode under HKLM\Software\Motorola Scanner\Software Decode. Reports nothing.
void WriteDriverDebugSettings();

#endif
