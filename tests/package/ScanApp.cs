// ScanApp.cs: a C# application built outside the library's tree against the installed binding
// (mcs -pkg:JQImager) and run with mono: it activates the engine emulator, scans once by callback
// and closes. Exit code 0 when the symbol arrived with its symbology id.
using System;
using System.Threading;
using JQ.Barcode2D;

static class ScanApp
{
    static int Main()
    {
        if (!EmulatorDevice.Activate("0x03:PKG128")) {
            Console.WriteLine("the engine emulator could not be activated");
            return 1;
        }
        int result = JQImager.JQImagerOpen(IntPtr.Zero);
        Console.WriteLine("JQImagerOpen: " + result);
        if (result != JQImager.JQIMAGER_OK)
            return 1;
        AutoResetEvent decoded = new AutoResetEvent(false);
        int symbology = -1;
        string text = null;
        JQIMAGER_DECODE_CALLBACK onDecode = delegate(int nSymbology, IntPtr pszText, int nLength) {
            symbology = nSymbology;
            text = JQImager.TextOf(pszText);
            decoded.Set();
            return 0;
        };
        result = JQImager.JQImagerScanStart(onDecode);
        bool read = result == JQImager.JQIMAGER_OK && decoded.WaitOne(5000, false);
        JQImager.JQImagerClose();
        bool delivered = read && symbology == JQImager.JQIMAGER_SYMBOLOGY_CODE128 && text == "PKG128";
        Console.WriteLine("by callback: symbology id " + symbology + ", " + text + (delivered ? "" : " (not the symbol)"));
        return delivered ? 0 : 1;
    }
}
