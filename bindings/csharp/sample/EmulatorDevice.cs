// EmulatorDevice.cs: what a device's boot does for its driver, here for the engine emulator, so
// that the sample runs on a desktop without a device.
using System;
using System.IO;
using System.Runtime.InteropServices;
using System.Text;

namespace JQ.Barcode2D
{

// The driver key HKLM\Drivers\BuiltIn\SDL ("Dll", "Prefix", "Index", and the "Scene" value that only
// the emulator reads), then ActivateDeviceEx: Windows CE calls of coredll (on Linux, the emulation's
// libjqplatform.so, mapped in ScanSample.exe.config, or in the config of the installed assembly
// JQImager.Emulator.dll that this file is also built as).
public static class EmulatorDevice
{
    const int REG_SZ = 1;
    const int REG_DWORD = 4;
    const int KEY_ALL_ACCESS = 0xF003F;
    const int ERROR_SUCCESS = 0;

    [DllImport("coredll.dll")]
    static extern int RegCreateKeyExW(IntPtr hKey, [MarshalAs(UnmanagedType.LPWStr)] string lpSubKey, int Reserved,
                                      IntPtr lpClass, int dwOptions, int samDesired, IntPtr lpSecurityAttributes,
                                      ref IntPtr phkResult, IntPtr lpdwDisposition);
    [DllImport("coredll.dll")]
    static extern int RegSetValueExW(IntPtr hKey, [MarshalAs(UnmanagedType.LPWStr)] string lpValueName, int Reserved,
                                     int dwType, byte[] lpData, int cbData);
    [DllImport("coredll.dll")]
    static extern int RegCloseKey(IntPtr hKey);
    [DllImport("coredll.dll")]
    static extern IntPtr ActivateDeviceEx([MarshalAs(UnmanagedType.LPWStr)] string lpszDevKey, IntPtr lpRegEnts,
                                          int cRegEnts, IntPtr lpvParam);

    // HKEY_LOCAL_MACHINE, (HKEY)0x80000002: sign-extended by 64-bit Windows, not by the Linux emulation.
    static IntPtr LocalMachine()
    {
        if (IntPtr.Size == 4)
            return new IntPtr(unchecked((int)0x80000002));
        return new IntPtr(Path.DirectorySeparatorChar == '\\' ? unchecked((long)(int)0x80000002) : 0x80000002L);
    }

    static void SetText(IntPtr hKey, string name, string value)
    {
        byte[] data = Encoding.Unicode.GetBytes(value + "\0");
        RegSetValueExW(hKey, name, 0, REG_SZ, data, data.Length);
    }

    public static bool Activate(string scene)
    {
        const string key = "Drivers\\BuiltIn\\SDL";
        IntPtr hKey = IntPtr.Zero;
        if (RegCreateKeyExW(LocalMachine(), key, 0, IntPtr.Zero, 0, KEY_ALL_ACCESS, IntPtr.Zero, ref hKey, IntPtr.Zero) !=
            ERROR_SUCCESS)
            return false;
        SetText(hKey, "Dll", "libjqemulator.dll");
        SetText(hKey, "Prefix", "SDL");
        RegSetValueExW(hKey, "Index", 0, REG_DWORD, BitConverter.GetBytes(0), 4);
        SetText(hKey, "Scene", scene);
        RegCloseKey(hKey);
        return ActivateDeviceEx(key, IntPtr.Zero, 0, IntPtr.Zero) != IntPtr.Zero;
    }
}

} // namespace JQ.Barcode2D
