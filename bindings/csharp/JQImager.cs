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

// The assembly is signed (JQImager.snk), so that Mono's global assembly cache can hold it.
[assembly: System.Reflection.AssemblyVersion("1.0.0.0")]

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

        // Symbology ids, enable-block and detail-block slots: the header's symbologies and slots groups.
        public const int JQIMAGER_SYMBOLOGY_AUSTRALIA_POSTAL = 1;
        public const int JQIMAGER_SYMBOLOGY_AZTEC = 2;
        public const int JQIMAGER_SYMBOLOGY_CHINESE2OF5 = 5;
        public const int JQIMAGER_SYMBOLOGY_CODABAR = 6;
        public const int JQIMAGER_SYMBOLOGY_CODE11 = 8;
        public const int JQIMAGER_SYMBOLOGY_CODE128 = 9;
        public const int JQIMAGER_SYMBOLOGY_CODE16K = 10;
        public const int JQIMAGER_SYMBOLOGY_CODE32 = 11;
        public const int JQIMAGER_SYMBOLOGY_CODE39 = 12;
        public const int JQIMAGER_SYMBOLOGY_CODE49 = 13;
        public const int JQIMAGER_SYMBOLOGY_CODE93 = 14;
        public const int JQIMAGER_SYMBOLOGY_COUPON = 16;
        public const int JQIMAGER_SYMBOLOGY_DATAMATRIX = 17;
        public const int JQIMAGER_SYMBOLOGY_NETHERLANDS_KIX = 18;
        public const int JQIMAGER_SYMBOLOGY_EAN8 = 19;
        public const int JQIMAGER_SYMBOLOGY_EAN13 = 20;
        public const int JQIMAGER_SYMBOLOGY_IATA2OF5 = 21;
        public const int JQIMAGER_SYMBOLOGY_I2OF5 = 22;
        public const int JQIMAGER_SYMBOLOGY_JAPAN_POSTAL = 24;
        public const int JQIMAGER_SYMBOLOGY_KOREAN3OF5 = 25;
        public const int JQIMAGER_SYMBOLOGY_MAXICODE = 26;
        public const int JQIMAGER_SYMBOLOGY_MICROPDF417 = 28;
        public const int JQIMAGER_SYMBOLOGY_MSI = 29;
        public const int JQIMAGER_SYMBOLOGY_PDF417 = 32;
        public const int JQIMAGER_SYMBOLOGY_US_PLANET = 33;
        public const int JQIMAGER_SYMBOLOGY_QRCODE = 37;
        public const int JQIMAGER_SYMBOLOGY_TLC39 = 41;
        public const int JQIMAGER_SYMBOLOGY_UPCA = 43;
        public const int JQIMAGER_SYMBOLOGY_UPCE1 = 45;
        public const int JQIMAGER_SYMBOLOGY_USPS_4CB = 46;
        public const int JQIMAGER_SYMBOLOGY_GS1_128 = 49;
        public const int JQIMAGER_SYMBOLOGY_MATRIX2OF5 = 52;
        public const int JQIMAGER_SYMBOLOGY_UPCE = 53;
        public const int JQIMAGER_SYMBOLOGY_HANXIN = 56;
        public const int JQIMAGER_SYMBOLOGY_D2OF5 = 59;
        public const int JQIMAGER_SYMBOLOGY_CODE39_FULL_ASCII = 60;
        public const int JQIMAGER_SYMBOLOGY_UPCD = 61;
        public const int JQIMAGER_SYMBOLOGY_TRIOPTIC_CODE39 = 62;
        public const int JQIMAGER_SYMBOLOGY_BOOKLAND_EAN = 63;
        public const int JQIMAGER_SYMBOLOGY_NW7 = 64;
        public const int JQIMAGER_SYMBOLOGY_ISBT128 = 65;
        public const int JQIMAGER_SYMBOLOGY_MICROPDF417_CCA = 66;
        public const int JQIMAGER_SYMBOLOGY_US_POSTNET = 67;
        public const int JQIMAGER_SYMBOLOGY_ISBT128_CONCATENATED = 68;
        public const int JQIMAGER_SYMBOLOGY_CANADA_POSTAL = 69;
        public const int JQIMAGER_SYMBOLOGY_UK_POSTAL = 70;
        public const int JQIMAGER_SYMBOLOGY_MACRO_PDF417 = 71;
        public const int JQIMAGER_SYMBOLOGY_MACRO_QRCODE = 72;
        public const int JQIMAGER_SYMBOLOGY_MICROQR = 73;
        public const int JQIMAGER_SYMBOLOGY_AZTEC_RUNE = 74;
        public const int JQIMAGER_SYMBOLOGY_GS1_DATABAR = 75;
        public const int JQIMAGER_SYMBOLOGY_GS1_DATABAR_LIMITED = 76;
        public const int JQIMAGER_SYMBOLOGY_GS1_DATABAR_EXPANDED = 77;
        public const int JQIMAGER_SYMBOLOGY_UPU_FICS_POSTAL = 78;
        public const int JQIMAGER_SYMBOLOGY_ISSN_EAN = 79;
        public const int JQIMAGER_SYMBOLOGY_SCANLET = 80;
        public const int JQIMAGER_SYMBOLOGY_CUECODE = 81;
        public const int JQIMAGER_SYMBOLOGY_UPCA_2 = 82;
        public const int JQIMAGER_SYMBOLOGY_UPCE_2 = 83;
        public const int JQIMAGER_SYMBOLOGY_EAN8_2 = 84;
        public const int JQIMAGER_SYMBOLOGY_EAN13_2 = 85;
        public const int JQIMAGER_SYMBOLOGY_UPCE1_2 = 86;
        public const int JQIMAGER_SYMBOLOGY_CCA_GS1_128 = 87;
        public const int JQIMAGER_SYMBOLOGY_CCA_EAN13 = 88;
        public const int JQIMAGER_SYMBOLOGY_CCA_EAN8 = 89;
        public const int JQIMAGER_SYMBOLOGY_CCA_GS1_DATABAR_EXPANDED = 90;
        public const int JQIMAGER_SYMBOLOGY_CCA_GS1_DATABAR_LIMITED = 91;
        public const int JQIMAGER_SYMBOLOGY_CCA_GS1_DATABAR = 92;
        public const int JQIMAGER_SYMBOLOGY_CCA_UPCA = 93;
        public const int JQIMAGER_SYMBOLOGY_CCA_UPCE = 94;
        public const int JQIMAGER_SYMBOLOGY_CCC_GS1_128 = 95;
        public const int JQIMAGER_SYMBOLOGY_CCB_GS1_128 = 96;
        public const int JQIMAGER_SYMBOLOGY_CCB_EAN13 = 97;
        public const int JQIMAGER_SYMBOLOGY_CCB_EAN8 = 98;
        public const int JQIMAGER_SYMBOLOGY_CCB_GS1_DATABAR_EXPANDED = 99;
        public const int JQIMAGER_SYMBOLOGY_CCB_GS1_DATABAR_LIMITED = 100;
        public const int JQIMAGER_SYMBOLOGY_CCB_GS1_DATABAR = 101;
        public const int JQIMAGER_SYMBOLOGY_CCB_UPCA = 102;
        public const int JQIMAGER_SYMBOLOGY_CCB_UPCE = 103;
        public const int JQIMAGER_SYMBOLOGY_SIGNATURE = 104;
        public const int JQIMAGER_SYMBOLOGY_UPCA_5 = 105;
        public const int JQIMAGER_SYMBOLOGY_UPCE_5 = 106;
        public const int JQIMAGER_SYMBOLOGY_EAN8_5 = 107;
        public const int JQIMAGER_SYMBOLOGY_EAN13_5 = 108;
        public const int JQIMAGER_SYMBOLOGY_UPCE1_5 = 109;
        public const int JQIMAGER_SYMBOLOGY_MACRO_MICROPDF417 = 110;
        public const int JQIMAGER_SYMBOLOGY_GS1_DATABAR_COUPON = 111;
        public const int JQIMAGER_ENABLE_BOOKLAND_EAN = 0;
        public const int JQIMAGER_ENABLE_EAN8 = 1;
        public const int JQIMAGER_ENABLE_EAN13 = 2;
        public const int JQIMAGER_ENABLE_UPCA = 3;
        public const int JQIMAGER_ENABLE_UPCE = 4;
        public const int JQIMAGER_ENABLE_UPCE1 = 5;
        public const int JQIMAGER_ENABLE_CODE128 = 6;
        public const int JQIMAGER_ENABLE_GS1_128 = 7;
        public const int JQIMAGER_ENABLE_ISBT128 = 8;
        public const int JQIMAGER_ENABLE_CODE39 = 9;
        public const int JQIMAGER_ENABLE_TRIOPTIC_CODE39 = 10;
        public const int JQIMAGER_ENABLE_CHINESE2OF5 = 11;
        public const int JQIMAGER_ENABLE_CODE11 = 12;
        public const int JQIMAGER_ENABLE_CODE93 = 13;
        public const int JQIMAGER_ENABLE_CODABAR = 14;
        public const int JQIMAGER_ENABLE_D2OF5 = 15;
        public const int JQIMAGER_ENABLE_I2OF5 = 16;
        public const int JQIMAGER_ENABLE_KOREAN3OF5 = 17;
        public const int JQIMAGER_ENABLE_MATRIX2OF5 = 18;
        public const int JQIMAGER_ENABLE_MSI = 19;
        public const int JQIMAGER_ENABLE_AUSTRALIA_POSTAL = 20;
        public const int JQIMAGER_ENABLE_JAPAN_POSTAL = 21;
        public const int JQIMAGER_ENABLE_NETHERLANDS_KIX = 22;
        public const int JQIMAGER_ENABLE_UK_POSTAL = 23;
        public const int JQIMAGER_ENABLE_UPU_FICS_POSTAL = 24;
        public const int JQIMAGER_ENABLE_US_PLANET = 25;
        public const int JQIMAGER_ENABLE_US_POSTNET = 26;
        public const int JQIMAGER_ENABLE_USPS_4CB = 27;
        public const int JQIMAGER_ENABLE_GS1_DATABAR = 28;
        public const int JQIMAGER_ENABLE_GS1_DATABAR_EXPANDED = 29;
        public const int JQIMAGER_ENABLE_GS1_DATABAR_LIMITED = 30;
        public const int JQIMAGER_ENABLE_COMPOSITE_CCAB = 31;
        public const int JQIMAGER_ENABLE_COMPOSITE_CCC = 32;
        public const int JQIMAGER_ENABLE_COMPOSITE_TLC39 = 33;
        public const int JQIMAGER_ENABLE_AZTEC = 34;
        public const int JQIMAGER_ENABLE_CODE128_EMULATION = 35;
        public const int JQIMAGER_ENABLE_DATAMATRIX = 36;
        public const int JQIMAGER_ENABLE_MAXICODE = 37;
        public const int JQIMAGER_ENABLE_MICROPDF417 = 38;
        public const int JQIMAGER_ENABLE_MICROQR = 39;
        public const int JQIMAGER_ENABLE_PDF417 = 40;
        public const int JQIMAGER_ENABLE_QRCODE = 41;
        public const int JQIMAGER_DETAIL_UPCEAN_SUPPLEMENTALS = 0;
        public const int JQIMAGER_DETAIL_UPCEAN_SUPPLEMENTAL_REDUNDANCY = 1;
        public const int JQIMAGER_DETAIL_UPCA_CHECK_DIGIT = 2;
        public const int JQIMAGER_DETAIL_UPCE_CHECK_DIGIT = 3;
        public const int JQIMAGER_DETAIL_UPCE1_CHECK_DIGIT = 4;
        public const int JQIMAGER_DETAIL_UPCA_PREAMBLE = 5;
        public const int JQIMAGER_DETAIL_UPCE_PREAMBLE = 6;
        public const int JQIMAGER_DETAIL_UPCE1_PREAMBLE = 7;
        public const int JQIMAGER_DETAIL_UPCE_TO_UPCA = 8;
        public const int JQIMAGER_DETAIL_UPCE1_TO_UPCA = 9;
        public const int JQIMAGER_DETAIL_EAN8_ZERO_EXTEND = 10;
        public const int JQIMAGER_DETAIL_BOOKLAND_ISBN_FORMAT = 11;
        public const int JQIMAGER_DETAIL_UCC_COUPON_EXTENDED = 12;
        public const int JQIMAGER_DETAIL_COUPON_REPORT = 13;
        public const int JQIMAGER_DETAIL_ISSN_EAN = 14;
        public const int JQIMAGER_DETAIL_CODE128_LENGTH1 = 15;
        public const int JQIMAGER_DETAIL_CODE128_LENGTH2 = 16;
        public const int JQIMAGER_DETAIL_ISBT128_CONCATENATION = 17;
        public const int JQIMAGER_DETAIL_ISBT128_CHECK_TABLE = 18;
        public const int JQIMAGER_DETAIL_ISBT128_CONCATENATION_REDUNDANCY = 19;
        public const int JQIMAGER_DETAIL_CODE39_LENGTH1 = 20;
        public const int JQIMAGER_DETAIL_CODE39_LENGTH2 = 21;
        public const int JQIMAGER_DETAIL_CODE39_TO_CODE32 = 22;
        public const int JQIMAGER_DETAIL_CODE32_PREFIX = 23;
        public const int JQIMAGER_DETAIL_CODE39_CHECK_DIGIT = 24;
        public const int JQIMAGER_DETAIL_CODE39_TRANSMIT_CHECK_DIGIT = 25;
        public const int JQIMAGER_DETAIL_CODE39_FULL_ASCII = 26;
        public const int JQIMAGER_DETAIL_CODE11_LENGTH1 = 27;
        public const int JQIMAGER_DETAIL_CODE11_LENGTH2 = 28;
        public const int JQIMAGER_DETAIL_CODE11_CHECK_DIGIT = 29;
        public const int JQIMAGER_DETAIL_CODE11_TRANSMIT_CHECK_DIGIT = 30;
        public const int JQIMAGER_DETAIL_CODE93_LENGTH1 = 31;
        public const int JQIMAGER_DETAIL_CODE93_LENGTH2 = 32;
        public const int JQIMAGER_DETAIL_CODABAR_LENGTH1 = 33;
        public const int JQIMAGER_DETAIL_CODABAR_LENGTH2 = 34;
        public const int JQIMAGER_DETAIL_CODABAR_CLSI = 35;
        public const int JQIMAGER_DETAIL_CODABAR_NOTIS = 36;
        public const int JQIMAGER_DETAIL_D2OF5_LENGTH1 = 37;
        public const int JQIMAGER_DETAIL_D2OF5_LENGTH2 = 38;
        public const int JQIMAGER_DETAIL_I2OF5_LENGTH1 = 39;
        public const int JQIMAGER_DETAIL_I2OF5_LENGTH2 = 40;
        public const int JQIMAGER_DETAIL_I2OF5_CHECK_DIGIT = 41;
        public const int JQIMAGER_DETAIL_I2OF5_TRANSMIT_CHECK_DIGIT = 42;
        public const int JQIMAGER_DETAIL_I2OF5_TO_EAN13 = 43;
        public const int JQIMAGER_DETAIL_MATRIX2OF5_LENGTH1 = 44;
        public const int JQIMAGER_DETAIL_MATRIX2OF5_LENGTH2 = 45;
        public const int JQIMAGER_DETAIL_MATRIX2OF5_REDUNDANCY = 46;
        public const int JQIMAGER_DETAIL_MATRIX2OF5_CHECK_DIGIT = 47;
        public const int JQIMAGER_DETAIL_MATRIX2OF5_TRANSMIT_CHECK_DIGIT = 48;
        public const int JQIMAGER_DETAIL_MSI_LENGTH1 = 49;
        public const int JQIMAGER_DETAIL_MSI_LENGTH2 = 50;
        public const int JQIMAGER_DETAIL_MSI_CHECK_DIGITS = 51;
        public const int JQIMAGER_DETAIL_MSI_TRANSMIT_CHECK_DIGIT = 52;
        public const int JQIMAGER_DETAIL_MSI_CHECK_DIGIT_ALGORITHM = 53;
        public const int JQIMAGER_DETAIL_INVERSE_1D = 54;
        public const int JQIMAGER_DETAIL_AUSTRALIA_POSTAL_FORMAT = 55;
        public const int JQIMAGER_DETAIL_UK_POSTAL_CHECK_DIGIT = 56;
        public const int JQIMAGER_DETAIL_US_POSTAL_CHECK_DIGIT = 57;
        public const int JQIMAGER_DETAIL_GS1_DATABAR_LIMITED_SECURITY = 58;
        public const int JQIMAGER_DETAIL_GS1_DATABAR_TO_UPCEAN = 59;
        public const int JQIMAGER_DETAIL_COMPOSITE_UPC_MODE = 60;
        public const int JQIMAGER_DETAIL_COMPOSITE_BEEP_MODE = 61;
        public const int JQIMAGER_DETAIL_AZTEC_INVERSE = 62;
        public const int JQIMAGER_DETAIL_DATAMATRIX_INVERSE = 63;
        public const int JQIMAGER_DETAIL_DATAMATRIX_MIRROR = 64;
        public const int JQIMAGER_DETAIL_QRCODE_INVERSE = 65;
        public const int JQIMAGER_DETAIL_SECURITY_LEVEL = 66;
        public const int JQIMAGER_DETAIL_BIDIRECTIONAL_REDUNDANCY = 67;
        public const int JQIMAGER_DETAIL_INTERCHARACTER_GAP = 68;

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
