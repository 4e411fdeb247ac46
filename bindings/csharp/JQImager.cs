// JQImager.cs: the JQ_Barcode2D_SE4500 barcode-reader library for C#.
//
// P/Invoke declarations of every export of JQ_Barcode2D_SE4500.h, under their own names, with the
// header's types: strings are UTF-16, the records are structs laid out at the header's byte
// offsets, int* and BYTE* arguments are ref parameters (a call that fails leaves them as they
// were, as in C), window handles are IntPtr. Written in C# 2.0 with what the .NET Compact
// Framework 2.0 marshals, so that a Windows Mobile project takes this file as it is (with "allow
// unsafe code" on, for the records' fixed buffers); desktop .NET and Mono use it unchanged (Mono
// finds libJQ_Barcode2D_SE4500.so through JQImager.dll.config).
//
// Return codes, threading and what each call writes are described in the header. In short:
// JQImagerOpen first, JQImagerClose last; a decode reaches the delegate given to
// JQImagerScanStart on the library's decode thread, not on the caller's (a form hands it to its
// own thread with Control.Invoke).
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Text;

namespace JQ.Barcode2D
{
    // The records are blittable: fixed buffers at the header's byte offsets, passed to the library
    // as they are. Their accessors (the indexers, the Property texts) are safe code, so callers need
    // no unsafe blocks of their own; the project that compiles this file allows unsafe code.

    /// <summary>Engine identity, filled by JQImagerGetVersion (1288 bytes).</summary>
    [StructLayout(LayoutKind.Explicit)]
    public unsafe struct IMAGER_VERSION_INFO
    {
        [FieldOffset(0)] public fixed char szProperty2[128];
        [FieldOffset(256)] public fixed char szProperty1[128];
        [FieldOffset(512)] public fixed char szProperty7[256];
        [FieldOffset(1024)] public fixed char szProperty6[128];
        /// <summary>Low 16 bits of the scanner handle.</summary>
        [FieldOffset(1280)] public uint dwScannerHandleLow;
        /// <summary>High 16 bits of the scanner handle.</summary>
        [FieldOffset(1284)] public uint dwScannerHandleHigh;

        /// <summary>Engine property 2, as text.</summary>
        public string Property2 { get { fixed (char* p = szProperty2) return Text(p, 128); } }
        /// <summary>Engine property 1, as text.</summary>
        public string Property1 { get { fixed (char* p = szProperty1) return Text(p, 128); } }
        /// <summary>Engine property 7, as text.</summary>
        public string Property7 { get { fixed (char* p = szProperty7) return Text(p, 256); } }
        /// <summary>Engine property 6, as text.</summary>
        public string Property6 { get { fixed (char* p = szProperty6) return Text(p, 128); } }

        // The text up to its terminator, or the whole field when it has none.
        static string Text(char* p, int nUnits)
        {
            int n = 0;
            while (n < nUnits && p[n] != 0)
                ++n;
            return new string(p, 0, n);
        }
    }

    /// <summary>The enable block: one on (1) / off (0) engine parameter per symbology (168 bytes).</summary>
    [StructLayout(LayoutKind.Explicit)]
    public unsafe struct ModuleSetting
    {
        [FieldOffset(0)] public fixed int nSlot[JQImager.JQIMAGER_ENABLE_SLOTS];

        /// <summary>Slot 0 to JQIMAGER_ENABLE_SLOTS - 1.</summary>
        public int this[int nIndex]
        {
            get { JQImager.CheckSlot(nIndex, JQImager.JQIMAGER_ENABLE_SLOTS); fixed (int* p = nSlot) return p[nIndex]; }
            set { JQImager.CheckSlot(nIndex, JQImager.JQIMAGER_ENABLE_SLOTS); fixed (int* p = nSlot) p[nIndex] = value; }
        }
    }

    /// <summary>The detail block: symbology options and general decode options (276 bytes).</summary>
    [StructLayout(LayoutKind.Explicit)]
    public unsafe struct ModuleDetailSetting
    {
        [FieldOffset(0)] public fixed int nSlot[JQImager.JQIMAGER_DETAIL_SLOTS];

        /// <summary>Slot 0 to JQIMAGER_DETAIL_SLOTS - 1.</summary>
        public int this[int nIndex]
        {
            get { JQImager.CheckSlot(nIndex, JQImager.JQIMAGER_DETAIL_SLOTS); fixed (int* p = nSlot) return p[nIndex]; }
            set { JQImager.CheckSlot(nIndex, JQImager.JQIMAGER_DETAIL_SLOTS); fixed (int* p = nSlot) p[nIndex] = value; }
        }
    }

    /// <summary>The preview settings record of JQImagerPreviewStart (544 bytes): copied by the
    /// library and handed back to the engine when a preview restarts after a wake-up, never
    /// interpreted; its layout is the application's.</summary>
    [StructLayout(LayoutKind.Explicit)]
    public unsafe struct JQIMAGER_PREVIEW_SETTINGS
    {
        [FieldOffset(0)] public fixed byte bData[JQImager.JQIMAGER_PREVIEW_SETTINGS_SIZE];

        /// <summary>Byte 0 to JQIMAGER_PREVIEW_SETTINGS_SIZE - 1.</summary>
        public byte this[int nIndex]
        {
            get { JQImager.CheckSlot(nIndex, JQImager.JQIMAGER_PREVIEW_SETTINGS_SIZE); fixed (byte* p = bData) return p[nIndex]; }
            set { JQImager.CheckSlot(nIndex, JQImager.JQIMAGER_PREVIEW_SETTINGS_SIZE); fixed (byte* p = bData) p[nIndex] = value; }
        }
    }

    /// <summary>The delivery callback of JQImagerScanStart: symbology id, the decoded text (UTF-16,
    /// zero-terminated, valid only until the callback returns: take it with TextOf) and the length in
    /// bytes of the raw data. Runs on the library's decode thread; its result is ignored.</summary>
    public delegate int JQIMAGER_DECODE_CALLBACK(int nSymbology, IntPtr pszText, int nLength);

    public static class JQImager
    {
        public const string Library = "JQ_Barcode2D_SE4500.dll";

        public const int JQIMAGER_OK = 1;
        public const int JQIMAGER_FAIL = -1;
        public const int JQIMAGER_PREVIEW_RUNNING = -5;
        public const int JQIMAGER_NOT_OPEN = -7;
        public const int JQIMAGER_NOT_SUPPORTED = -13;
        public const int JQIMAGER_NO_DRIVER = -50;
        public const int JQIMAGER_NO_ENGINE = -51;
        public const int JQIMAGER_ATTACH_FAILED = -52;
        public const int JQIMAGER_CAPTURE_BUSY = -54;

        public const int JQIMAGER_ENABLE_SLOTS = 42;
        public const int JQIMAGER_DETAIL_SLOTS = 69;
        /// <summary>Capacity in UTF-16 units of the StringBuilder given to JQImagerGetSoundPath.</summary>
        public const int JQIMAGER_SOUND_PATH_UNITS = 512;
        /// <summary>The window message of receive type 0: wParam = symbology id, lParam = the text
        /// (take it with TextOf), valid until JQIMAGER_DECODE_TEXTS_KEPT later decodes were posted.</summary>
        public const int WM_IMAGER_DECODE = 0x0400 + 100;
        public const int JQIMAGER_DECODE_TEXTS_KEPT = 16;
        public const int JQIMAGER_PREVIEW_SETTINGS_SIZE = 544;

        // ---- session
        [DllImport(Library)] public static extern int JQImagerOpen(IntPtr hWnd);
        [DllImport(Library)] public static extern int JQImagerClose();

        // ---- scanning and output
        // JQImagerScanStart(UIntPtr) takes 0 or 1 (deliver by receive type); a callback goes through
        // the overload below, which keeps the delegate alive while the library may call it.
        [DllImport(Library)] public static extern int JQImagerScanStart(UIntPtr uCallback);
        [DllImport(Library)] public static extern int JQImagerScanStop();
        [DllImport(Library)] public static extern int JQImagerSetWindow(IntPtr hWnd);
        [DllImport(Library)] public static extern int JQImagerSetReceiveType(int nType);
        [DllImport(Library)] public static extern int JQImagerGetReceiveType(ref int pnType);
        [DllImport(Library)] public static extern int JQImagerSetPrefix1(int nChar);
        [DllImport(Library)] public static extern int JQImagerSetPrefix2(int nChar);
        [DllImport(Library)] public static extern int JQImagerSetSuffix1(int nChar);
        [DllImport(Library)] public static extern int JQImagerSetSuffix2(int nChar);
        [DllImport(Library)] public static extern int JQImagerGetPrefix1(ref byte pcChar);
        [DllImport(Library)] public static extern int JQImagerGetPrefix2(ref byte pcChar);
        [DllImport(Library)] public static extern int JQImagerGetSuffix1(ref byte pcChar);
        [DllImport(Library)] public static extern int JQImagerGetSuffix2(ref byte pcChar);
        [DllImport(Library)] public static extern int JQImagerSetDelay(int nPreset, int nCustomMs);
        [DllImport(Library)] public static extern int JQImagerGetDelay(ref int pnPreset, ref int pnCustomMs);

        // The delegates the library may call: it calls them from its decode thread and holds no
        // managed reference to them, so this list keeps them from the collector. A start refused
        // while a scan runs has replaced that scan's callback all the same, so every delegate
        // passed is kept, from before the call, until a later start succeeds: the library starts a
        // scan only once the previous one has ended, and from then on only the new scan's delegate
        // can be called. Starts with a callback are made one at a time, so that this order holds.
        private static readonly List<JQIMAGER_DECODE_CALLBACK> keptCallbacks = new List<JQIMAGER_DECODE_CALLBACK>();
        private static readonly object keptCallbackLock = new object();

        [DllImport(Library, EntryPoint = "JQImagerScanStart")]
        private static extern int ScanStartWithCallback(JQIMAGER_DECODE_CALLBACK callback);

        /// <summary>Starts one scan whose decode goes to callback (on the library's decode thread).</summary>
        public static int JQImagerScanStart(JQIMAGER_DECODE_CALLBACK callback)
        {
            if (callback == null)
                return JQImagerScanStart(UIntPtr.Zero);
            lock (keptCallbackLock) {
                if (!keptCallbacks.Contains(callback))
                    keptCallbacks.Add(callback);
                int nResult = ScanStartWithCallback(callback);
                if (nResult == JQIMAGER_OK) {
                    keptCallbacks.Clear();
                    keptCallbacks.Add(callback);
                }
                return nResult;
            }
        }

        internal static void CheckSlot(int nIndex, int nSlots)
        {
            if (nIndex < 0 || nIndex >= nSlots)
                throw new IndexOutOfRangeException("slot " + nIndex + " of " + nSlots);
        }

        /// <summary>The text of a decode (the pszText of the callback, the lParam of WM_IMAGER_DECODE).</summary>
        public static string TextOf(IntPtr pszText)
        {
            return pszText == IntPtr.Zero ? null : Marshal.PtrToStringUni(pszText);
        }

        // ---- feedback
        // JQImagerGetSoundPath: a StringBuilder of JQIMAGER_SOUND_PATH_UNITS capacity.
        [DllImport(Library)] public static extern int JQImagerSetSoundType(int nSelect, int nType);
        [DllImport(Library)] public static extern int JQImagerGetSoundType(int nSelect, ref int pnType);
        [DllImport(Library)] public static extern int JQImagerSetSoundPath(int nSelect, [MarshalAs(UnmanagedType.LPWStr)] string pszPath);
        [DllImport(Library)] public static extern int JQImagerGetSoundPath(int nSelect, [MarshalAs(UnmanagedType.LPWStr)] StringBuilder pszPath);

        // ---- engine controls (JQIMAGER_FAIL while closed)
        [DllImport(Library)] public static extern int JQImagerSetTimeOut(int nMilliseconds);
        [DllImport(Library)] public static extern int JQImagerGetTimeOut(ref int pnMilliseconds);
        [DllImport(Library)] public static extern int JQImagerSetSameSymbolTimeout(int nMilliseconds);
        [DllImport(Library)] public static extern int JQImagerGetSameSymbolTimeout(ref int pnMilliseconds);
        [DllImport(Library)] public static extern int JQImagerSetAimer(int bOn);
        [DllImport(Library)] public static extern int JQImagerSetLight(int bOn);
        [DllImport(Library)] public static extern int JQImagerSetMultiscan(int n);
        [DllImport(Library)] public static extern int JQImagerGetMultiscan(ref int pbOn);
        [DllImport(Library)] public static extern int JQImagerGetVersion(ref IMAGER_VERSION_INFO pInfo);

        // ---- preview and still capture
        // A preview, a capture and a scan exclude one another (JQIMAGER_PREVIEW_RUNNING,
        // JQIMAGER_CAPTURE_BUSY; JQImagerScanStart answers JQIMAGER_FAIL). Preview frames are drawn by the library's preview thread into the
        // window of JQImagerPreviewSetCameraHandle (a form passes its Handle). JQImagerPreviewStart
        // takes the settings record, or IntPtr.Zero for zeros; JQImagerCaptureImage blocks until
        // the file is written (or up to 3 s for a picture that does not come).
        [DllImport(Library)] public static extern int JQImagerPreviewSetCameraHandle(IntPtr hWnd);
        [DllImport(Library)] public static extern int JQImagerPreviewStart([In] ref JQIMAGER_PREVIEW_SETTINGS pSettings);
        [DllImport(Library)] public static extern int JQImagerPreviewStart(IntPtr pSettings);
        [DllImport(Library)] public static extern int JQImagerPreviewStop();
        [DllImport(Library)] public static extern int JQImagerCaptureImage([MarshalAs(UnmanagedType.LPWStr)] string pszPath);

        // ---- symbology enable block
        [DllImport(Library)] public static extern int JQImagerSetSymboleEnable(ModuleSetting setting);
        [DllImport(Library)] public static extern int JQImagerGetSymboleEnable(ref ModuleSetting pSetting);
        [DllImport(Library)] public static extern int JQImagerSetSymboleAllEnable();
        [DllImport(Library)] public static extern int JQImagerSetSymboleAllDisable();

        // ---- symbology setup groups
        [DllImport(Library)] public static extern int JQImagerGetSetupUPCA(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupUPCA(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupUPCE(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupUPCE(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupUPCE1(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupUPCE1(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupEAN8(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupEAN8(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupEAN13(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupEAN13(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupBooklandEAN(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupBooklandEAN(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupUPCEANJANSupplementals(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupUPCEANJANSupplementals(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupUPCEANJANSupplementalRedundancy(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupUPCEANJANSupplementalRedundancy(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupUPCTransmitCheckDigit(ref int pnValue1, ref int pnValue2, ref int pnValue3);
        [DllImport(Library)] public static extern int JQImagerSetSetupUPCTransmitCheckDigit(int nValue1, int nValue2, int nValue3);
        [DllImport(Library)] public static extern int JQImagerGetSetupUPCPreamble(ref int pnValue1, ref int pnValue2, ref int pnValue3);
        [DllImport(Library)] public static extern int JQImagerSetSetupUPCPreamble(int nValue1, int nValue2, int nValue3);
        [DllImport(Library)] public static extern int JQImagerGetSetupUPCEToUPCA(ref int pnValue1, ref int pnValue2);
        [DllImport(Library)] public static extern int JQImagerSetSetupUPCEToUPCA(int nValue1, int nValue2);
        [DllImport(Library)] public static extern int JQImagerGetSetupEAN8JAN8Extend(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupEAN8JAN8Extend(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupBooklandISBNFormat(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupBooklandISBNFormat(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupUCCCouponExtendedCode(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupUCCCouponExtendedCode(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupCouponReport(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupCouponReport(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupISSNEAN(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupISSNEAN(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupCode128(ref int pnValue1, ref int pnValue2, ref int pnValue3);
        [DllImport(Library)] public static extern int JQImagerSetSetupCode128(int nValue1, int nValue2, int nValue3);
        [DllImport(Library)] public static extern int JQImagerGetSetupGS1_128(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupGS1_128(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupISBT128(ref int pnValue1, ref int pnValue2, ref int pnValue3, ref int pnValue4);
        [DllImport(Library)] public static extern int JQImagerSetSetupISBT128(int nValue1, int nValue2, int nValue3, int nValue4);
        [DllImport(Library)] public static extern int JQImagerGetSetupTriopticCode39Enable(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupTriopticCode39Enable(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupCode39(ref int pnValue1, ref int pnValue2, ref int pnValue3, ref int pnValue4, ref int pnValue5, ref int pnValue6, ref int pnValue7, ref int pnValue8);
        [DllImport(Library)] public static extern int JQImagerSetSetupCode39(int nValue1, int nValue2, int nValue3, int nValue4, int nValue5, int nValue6, int nValue7, int nValue8);
        [DllImport(Library)] public static extern int JQImagerGetSetupCode93(ref int pnValue1, ref int pnValue2, ref int pnValue3);
        [DllImport(Library)] public static extern int JQImagerSetSetupCode93(int nValue1, int nValue2, int nValue3);
        [DllImport(Library)] public static extern int JQImagerGetSetupCode11(ref int pnValue1, ref int pnValue2, ref int pnValue3, ref int pnValue4, ref int pnValue5);
        [DllImport(Library)] public static extern int JQImagerSetSetupCode11(int nValue1, int nValue2, int nValue3, int nValue4, int nValue5);
        [DllImport(Library)] public static extern int JQImagerGetSetupITF(ref int pnValue1, ref int pnValue2, ref int pnValue3, ref int pnValue4, ref int pnValue5, ref int pnValue6);
        [DllImport(Library)] public static extern int JQImagerSetSetupITF(int nValue1, int nValue2, int nValue3, int nValue4, int nValue5, int nValue6);
        [DllImport(Library)] public static extern int JQImagerGetSetupDTF(ref int pnValue1, ref int pnValue2, ref int pnValue3);
        [DllImport(Library)] public static extern int JQImagerSetSetupDTF(int nValue1, int nValue2, int nValue3);
        [DllImport(Library)] public static extern int JQImagerGetSetupCodabar(ref int pnValue1, ref int pnValue2, ref int pnValue3, ref int pnValue4, ref int pnValue5);
        [DllImport(Library)] public static extern int JQImagerSetSetupCodabar(int nValue1, int nValue2, int nValue3, int nValue4, int nValue5);
        [DllImport(Library)] public static extern int JQImagerGetSetupMSI(ref int pnValue1, ref int pnValue2, ref int pnValue3, ref int pnValue4, ref int pnValue5, ref int pnValue6);
        [DllImport(Library)] public static extern int JQImagerSetSetupMSI(int nValue1, int nValue2, int nValue3, int nValue4, int nValue5, int nValue6);
        [DllImport(Library)] public static extern int JQImagerGetSetupChinese2Of5(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupChinese2Of5(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupKorean3Of5(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupKorean3Of5(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupMatrix2Of5(ref int pnValue1, ref int pnValue2, ref int pnValue3, ref int pnValue4, ref int pnValue5, ref int pnValue6);
        [DllImport(Library)] public static extern int JQImagerSetSetupMatrix2Of5(int nValue1, int nValue2, int nValue3, int nValue4, int nValue5, int nValue6);
        [DllImport(Library)] public static extern int JQImagerGetSetupInverse1D(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupInverse1D(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupUSPostnet(ref int pnValue1, ref int pnValue2);
        [DllImport(Library)] public static extern int JQImagerSetSetupUSPostnet(int nValue1, int nValue2);
        [DllImport(Library)] public static extern int JQImagerGetSetupUSPlanet(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupUSPlanet(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupUKPostnet(ref int pnValue1, ref int pnValue2);
        [DllImport(Library)] public static extern int JQImagerSetSetupUKPostnet(int nValue1, int nValue2);
        [DllImport(Library)] public static extern int JQImagerGetSetupJapanPostal(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupJapanPostal(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupAustraliaPostal(ref int pnValue1, ref int pnValue2);
        [DllImport(Library)] public static extern int JQImagerSetSetupAustraliaPostal(int nValue1, int nValue2);
        [DllImport(Library)] public static extern int JQImagerGetSetupNetherlandsKIX(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupNetherlandsKIX(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupUSPS4CB(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupUSPS4CB(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupUPUFICSPostal(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupUPUFICSPostal(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupGS1Databar(ref int pnValue1, ref int pnValue2, ref int pnValue3, ref int pnValue4, ref int pnValue5);
        [DllImport(Library)] public static extern int JQImagerSetSetupGS1Databar(int nValue1, int nValue2, int nValue3, int nValue4, int nValue5);
        [DllImport(Library)] public static extern int JQImagerGetSetupComposite(ref int pnValue1, ref int pnValue2, ref int pnValue3, ref int pnValue4, ref int pnValue5);
        [DllImport(Library)] public static extern int JQImagerSetSetupComposite(int nValue1, int nValue2, int nValue3, int nValue4, int nValue5);
        [DllImport(Library)] public static extern int JQImagerGetSetupPDF417(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupPDF417(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupMicroPDF417(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupMicroPDF417(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupCode128Emulation(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupCode128Emulation(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupDataMatrix(ref int pnValue1, ref int pnValue2, ref int pnValue3);
        [DllImport(Library)] public static extern int JQImagerSetSetupDataMatrix(int nValue1, int nValue2, int nValue3);
        [DllImport(Library)] public static extern int JQImagerGetSetupMaxicode(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupMaxicode(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupQRCode(ref int pnValue1, ref int pnValue2);
        [DllImport(Library)] public static extern int JQImagerSetSetupQRCode(int nValue1, int nValue2);
        [DllImport(Library)] public static extern int JQImagerGetSetupMicroQR(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupMicroQR(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupAztec(ref int pnValue1, ref int pnValue2);
        [DllImport(Library)] public static extern int JQImagerSetSetupAztec(int nValue1, int nValue2);
        [DllImport(Library)] public static extern int JQImagerGetSetupCommonOptions(ref int pnValue1, ref int pnValue2, ref int pnValue3);
        [DllImport(Library)] public static extern int JQImagerSetSetupCommonOptions(int nValue1, int nValue2, int nValue3);

        // ---- OCR groups: not supported, always JQIMAGER_NOT_SUPPORTED
        [DllImport(Library)] public static extern int JQImagerGetSetupOCR_A(ref int pnValue1, ref int pnValue2);
        [DllImport(Library)] public static extern int JQImagerSetSetupOCR_A(int nValue1, int nValue2);
        [DllImport(Library)] public static extern int JQImagerGetSetupOCR_B(ref int pnValue1, ref int pnValue2);
        [DllImport(Library)] public static extern int JQImagerSetSetupOCR_B(int nValue1, int nValue2);
        [DllImport(Library)] public static extern int JQImagerGetSetupOCR_MICR_E13B(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupOCR_MICR_E13B(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupOCR_USCurrency(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupOCR_USCurrency(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupOCR_Orientation(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupOCR_Orientation(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupOCR_Lines(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupOCR_Lines(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupOCR_Characters(ref int pnValue1, ref int pnValue2);
        [DllImport(Library)] public static extern int JQImagerSetSetupOCR_Characters(int nValue1, int nValue2);
        [DllImport(Library)] public static extern int JQImagerGetSetupOCR_SecurityLevel(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupOCR_SecurityLevel(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupOCR_QuietZone(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupOCR_QuietZone(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupOCR_BrightIllumination(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupOCR_BrightIllumination(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupOCR_Template(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupOCR_Template(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupOCR_CheckDigitModulus(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupOCR_CheckDigitModulus(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupOCR_CheckDigitMultiplier(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupOCR_CheckDigitMultiplier(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupOCR_CheckDigitValidation(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupOCR_CheckDigitValidation(int nValue1);
        [DllImport(Library)] public static extern int JQImagerGetSetupOCR_InverseOCR(ref int pnValue1);
        [DllImport(Library)] public static extern int JQImagerSetSetupOCR_InverseOCR(int nValue1);

    }
}
