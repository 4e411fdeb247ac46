// ScanSample.cs: the smallest scanning application in C# - open the engine, show its identity,
// scan once, print what the callback received, close.
//
//   ScanSample                     scans with the device's engine
//   ScanSample --emulator SCENE    first activates the engine emulator as "SDL0:", with SCENE in
//                                  front of it ("0x03:ABC123": code type and data per symbol), as
//                                  a device's boot activates its driver
//
// Exit code 0 when a barcode was read, 1 otherwise, 2 for bad usage.
using System;
using System.Threading;
using JQ.Barcode2D;

class ScanSample
{
    static readonly AutoResetEvent decoded = new AutoResetEvent(false);

    // Runs on the library's decode thread. The text lives only until the callback returns: copy it.
    static int OnDecode(int nSymbology, IntPtr pszText, int nLength)
    {
        Console.WriteLine("decoded: symbology id {0}, {1} bytes: {2}", nSymbology, nLength, JQImager.TextOf(pszText));
        decoded.Set();
        return 0;
    }

    static int Main(string[] args)
    {
        if (args.Length == 2 && args[0] == "--emulator") {
            if (!EmulatorDevice.Activate(args[1])) {
                Console.WriteLine("the engine emulator could not be activated");
                return 1;
            }
        } else if (args.Length != 0) {
            Console.WriteLine("usage: ScanSample [--emulator SCENE]");
            return 2;
        }

        int nResult = JQImager.JQImagerOpen(IntPtr.Zero);
        Console.WriteLine("JQImagerOpen: {0}", nResult);
        if (nResult != JQImager.JQIMAGER_OK)
            return 1;

        IMAGER_VERSION_INFO info = new IMAGER_VERSION_INFO();
        if (JQImager.JQImagerGetVersion(ref info) == JQImager.JQIMAGER_OK)
            Console.WriteLine("engine: {0} / {1}, scanner handle {2:X4}{3:X4}", info.Property2, info.Property1,
                              info.dwScannerHandleHigh, info.dwScannerHandleLow);

        nResult = JQImager.JQImagerScanStart(new JQIMAGER_DECODE_CALLBACK(OnDecode));
        Console.WriteLine("JQImagerScanStart: {0}", nResult);
        bool bRead = nResult == JQImager.JQIMAGER_OK && decoded.WaitOne(5000, false);
        JQImager.JQImagerClose();
        Console.WriteLine(bRead ? "scan done" : "nothing was read");
        return bRead ? 0 : 1;
    }
}
