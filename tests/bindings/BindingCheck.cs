// BindingCheck.cs: checks bindings/csharp/JQImager.cs against the public header and the library.
//
//   BindingCheck declarations HEADER        every export of the header is declared, with its types,
//                                           and nothing else; the constants have the header's values
//   BindingCheck layout-source              prints a C program that prints the header's size and
//                                           field offsets of every record the binding declares
//   BindingCheck records HEADER NATIVE      the binding's records have the sizes and offsets that
//                                           program printed (NATIVE), and the header has no others
//   BindingCheck calls                      calls through the binding against the emulated engine
//
// Exit code 0 when every check held; each failure is printed.
using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text;
using System.Text.RegularExpressions;
using System.Threading;
using JQ.Barcode2D;

static class BindingCheck
{
    static int failures;

    static void Expect(bool condition, string what)
    {
        if (condition)
            return;
        ++failures;
        Console.WriteLine("FAIL: " + what);
    }

    static int Main(string[] args)
    {
        string mode = args.Length > 0 ? args[0] : "";
        if (mode == "declarations" && args.Length == 2) {
            string header = File.ReadAllText(args[1]);
            CheckExports(header);
            CheckConstants(header);
        } else if (mode == "layout-source" && args.Length == 1) {
            Console.Write(LayoutSource());
            return 0;
        } else if (mode == "records" && args.Length == 3) {
            CheckRecords(File.ReadAllText(args[1]), ReadNativeLayout(args[2]));
        } else if (mode == "calls" && args.Length == 1) {
            CheckCalls();
        } else {
            Console.WriteLine("usage: BindingCheck declarations HEADER | layout-source | records HEADER NATIVE | calls");
            return 2;
        }
        Console.WriteLine(failures == 0 ? mode + ": all checks held" : mode + ": " + failures + " failed");
        return failures == 0 ? 0 : 1;
    }

    // ---- declarations ---------------------------------------------------------------------------

    static IEnumerable<Type> Records()
    {
        return typeof(JQImager).Assembly.GetTypes().Where(t => t.IsValueType && !t.IsEnum && t.IsPublic);
    }

    // The managed types a C argument type may have in the binding.
    static Type[] ManagedTypesOf(string cType)
    {
        switch (cType) {
        case "int": return new[] { typeof(int) };
        case "int *": return new[] { typeof(int).MakeByRefType() };
        case "BYTE *": return new[] { typeof(byte).MakeByRefType() };
        case "HWND": return new[] { typeof(IntPtr) };
        case "UINT_PTR": return new[] { typeof(UIntPtr), typeof(JQIMAGER_DECODE_CALLBACK) };
        case "LPCWSTR": return new[] { typeof(string) };
        case "LPWSTR": return new[] { typeof(StringBuilder) };
        case "const void *":  // the header's one untyped record: the preview settings, or NULL
            return new[] { typeof(JQIMAGER_PREVIEW_SETTINGS).MakeByRefType(), typeof(IntPtr) };
        }
        // A record by value or by address: the struct of that name.
        bool byAddress = cType.EndsWith(" *");
        string name = byAddress ? cType.Substring(0, cType.Length - 2) : cType;
        Type record = Records().FirstOrDefault(t => t.Name == name);
        if (record == null)
            return new Type[0];
        return new[] { byAddress ? record.MakeByRefType() : record };
    }

    class Prototype
    {
        public string Name;
        public List<string> ArgumentTypes = new List<string>();
    }

    static List<Prototype> HeaderExports(string header)
    {
        var exports = new List<Prototype>();
        foreach (Match m in Regex.Matches(header, @"JQIMAGER_API\s+int\s+JQIMAGER_CALL\s+(\w+)\s*\(([^)]*)\)\s*;")) {
            var p = new Prototype { Name = m.Groups[1].Value };
            string arguments = Regex.Replace(m.Groups[2].Value, @"\s+", " ").Trim();
            if (arguments != "void") {
                foreach (string argument in arguments.Split(',')) {
                    Match a = Regex.Match(argument.Trim(), @"^(.*?)\s*(\**)\s*(\w+)$");
                    string type = a.Groups[1].Value + (a.Groups[2].Value.Length > 0 ? " " + a.Groups[2].Value : "");
                    p.ArgumentTypes.Add(type);
                }
            }
            exports.Add(p);
        }
        return exports;
    }

    static string EntryPointOf(MethodInfo method, DllImportAttribute import)
    {
        return string.IsNullOrEmpty(import.EntryPoint) ? method.Name : import.EntryPoint;
    }

    static void CheckExports(string header)
    {
        List<Prototype> exports = HeaderExports(header);
        Expect(exports.Count > 0, "the header declares exports");
        var imports = new List<KeyValuePair<MethodInfo, DllImportAttribute>>();
        foreach (MethodInfo method in typeof(JQImager).GetMethods(BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static)) {
            var import = (DllImportAttribute)Attribute.GetCustomAttribute(method, typeof(DllImportAttribute));
            if (import != null)
                imports.Add(new KeyValuePair<MethodInfo, DllImportAttribute>(method, import));
        }
        var names = new HashSet<string>(exports.Select(e => e.Name));
        foreach (var import in imports) {
            string entry = EntryPointOf(import.Key, import.Value);
            Expect(names.Contains(entry), entry + ": declared in the binding but not exported by the header");
            Expect(import.Value.Value == JQImager.Library, entry + ": imported from " + import.Value.Value);
            Expect(import.Value.CallingConvention == CallingConvention.Winapi, entry + ": calling convention " + import.Value.CallingConvention);
            Expect(import.Key.ReturnType == typeof(int), entry + ": returns " + import.Key.ReturnType);
        }
        foreach (Prototype export in exports) {
            var declared = imports.Where(i => EntryPointOf(i.Key, i.Value) == export.Name).ToList();
            Expect(declared.Count > 0, export.Name + ": exported by the header, missing from the binding");
            foreach (var import in declared) {
                ParameterInfo[] parameters = import.Key.GetParameters();
                string where = export.Name + " (" + import.Key.Name + ")";
                if (parameters.Length != export.ArgumentTypes.Count) {
                    Expect(false, where + ": " + parameters.Length + " arguments, the header has " + export.ArgumentTypes.Count);
                    continue;
                }
                for (int i = 0; i < parameters.Length; ++i) {
                    string cType = export.ArgumentTypes[i];
                    Type[] allowed = ManagedTypesOf(cType);
                    Expect(allowed.Length > 0, where + ": no managed type is known for the header's " + cType);
                    Expect(allowed.Length == 0 || allowed.Contains(parameters[i].ParameterType),
                           where + ": argument " + (i + 1) + " is " + parameters[i].ParameterType + " for the header's " + cType);
                    if (cType == "LPCWSTR" || cType == "LPWSTR")
                        Expect(IsUtf16(parameters[i], import.Value), where + ": argument " + (i + 1) + " is not marshalled as UTF-16");
                }
            }
        }
    }

    static bool IsUtf16(ParameterInfo parameter, DllImportAttribute import)
    {
        var marshal = (MarshalAsAttribute)Attribute.GetCustomAttribute(parameter, typeof(MarshalAsAttribute));
        if (marshal != null)
            return marshal.Value == UnmanagedType.LPWStr;
        return import.CharSet == CharSet.Unicode;
    }

    // The header's integer constants (#define JQIMAGER_... / WM_IMAGER_...), each of which the
    // binding must have with the same value. Macros whose text is not an integer expression
    // (JQIMAGER_API, JQIMAGER_CALL) are not constants.
    static void CheckConstants(string header)
    {
        var managed = typeof(JQImager).GetFields(BindingFlags.Public | BindingFlags.Static)
                                      .Where(f => f.IsLiteral && f.FieldType == typeof(int))
                                      .ToDictionary(f => f.Name, f => (int)f.GetRawConstantValue());
        int count = 0;
        foreach (Match m in Regex.Matches(header, @"^#define\s+((?:JQIMAGER|WM_IMAGER)_\w+)[ \t]+([^\r\n]*?)\s*(?:/\*.*)?$", RegexOptions.Multiline)) {
            string name = m.Groups[1].Value;
            string text = m.Groups[2].Value;
            if (Regex.IsMatch(text, @"[A-Za-z_]") && !Regex.IsMatch(text, @"^[\s()+\-0-9a-fA-FxX]*$"))
                continue;
            long value;
            if (!Evaluate(text, out value)) {
                Expect(false, name + ": the check cannot read the header's value " + text);
                continue;
            }
            ++count;
            int bound;
            Expect(managed.TryGetValue(name, out bound), name + ": defined in the header, missing from the binding");
            Expect(!managed.ContainsKey(name) || bound == value, name + ": " + bound + " in the binding, " + value + " in the header");
        }
        Expect(count > 0, "the header defines constants");
    }

    // Integer literals joined by + and -, in parentheses or not, with unary minus.
    static bool Evaluate(string text, out long value)
    {
        value = 0;
        string expression = text.Replace("(", " ").Replace(")", " ").Trim();
        MatchCollection terms = Regex.Matches(expression, @"\G\s*([+-]?)\s*(0[xX][0-9a-fA-F]+|[0-9]+)[uUlL]*\s*");
        int consumed = 0;
        foreach (Match term in terms) {
            long n = term.Groups[2].Value.StartsWith("0x", StringComparison.OrdinalIgnoreCase)
                         ? Convert.ToInt64(term.Groups[2].Value.Substring(2), 16)
                         : long.Parse(term.Groups[2].Value);
            value += term.Groups[1].Value == "-" ? -n : n;
            consumed += term.Length;
        }
        return terms.Count > 0 && consumed == expression.Length;
    }

    // ---- records --------------------------------------------------------------------------------

    static IEnumerable<FieldInfo> FieldsOf(Type record)
    {
        return record.GetFields(BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance);
    }

    static string LayoutSource()
    {
        var c = new StringBuilder();
        c.Append("/* Generated by BindingCheck layout-source: the header's layout of the binding's records. */\n");
        c.Append("#include <stddef.h>\n#include <stdio.h>\n#include \"JQ_Barcode2D_SE4500.h\"\n\nint main(void)\n{\n");
        foreach (Type record in Records()) {
            c.AppendFormat("    printf(\"{0} %lu\\n\", (unsigned long)sizeof({0}));\n", record.Name);
            foreach (FieldInfo field in FieldsOf(record)) {
                c.AppendFormat("    printf(\"{0}.{1} %lu\\n\", (unsigned long)offsetof({0}, {1}));\n", record.Name, field.Name);
                c.AppendFormat("    printf(\"{0}.{1}.size %lu\\n\", (unsigned long)sizeof((({0} *)0)->{1}));\n", record.Name, field.Name);
            }
        }
        c.Append("    return 0;\n}\n");
        return c.ToString();
    }

    static Dictionary<string, long> ReadNativeLayout(string path)
    {
        var layout = new Dictionary<string, long>();
        foreach (string line in File.ReadAllLines(path)) {
            string[] parts = line.Split(' ');
            if (parts.Length == 2)
                layout[parts[0]] = long.Parse(parts[1]);
        }
        return layout;
    }

    // Differences between the binding's records and a native layout ("NAME" size, "NAME.field"
    // offset, "NAME.field.size" size), one text each.
    static List<string> LayoutDifferences(IEnumerable<Type> records, Dictionary<string, long> native)
    {
        var differences = new List<string>();
        foreach (Type record in records) {
            if (!record.IsExplicitLayout)
                differences.Add(record.Name + ": not laid out explicitly");
            long size;
            if (!native.TryGetValue(record.Name, out size))
                differences.Add(record.Name + ": no size from the header");
            else if (Marshal.SizeOf(record) != size)
                differences.Add(record.Name + ": " + Marshal.SizeOf(record) + " bytes in the binding, " + size + " in the header");
            foreach (FieldInfo field in FieldsOf(record)) {
                string key = record.Name + "." + field.Name;
                long offset;
                long bound = Marshal.OffsetOf(record, field.Name).ToInt64();
                if (!native.TryGetValue(key, out offset))
                    differences.Add(key + ": no offset from the header");
                else if (bound != offset)
                    differences.Add(key + ": offset " + bound + " in the binding, " + offset + " in the header");
                long fieldSize;
                long boundSize = Marshal.SizeOf(field.FieldType);
                if (!native.TryGetValue(key + ".size", out fieldSize))
                    differences.Add(key + ": no size from the header");
                else if (boundSize != fieldSize)
                    differences.Add(key + ": " + boundSize + " bytes in the binding, " + fieldSize + " in the header");
            }
        }
        return differences;
    }

    static void CheckRecords(string header, Dictionary<string, long> native)
    {
        foreach (string difference in LayoutDifferences(Records(), native))
            Expect(false, difference);
        var bound = new HashSet<string>(Records().Select(t => t.Name));
        foreach (Match m in Regex.Matches(header, @"typedef\s+struct\s+(\w+)\s*\{[^}]*\}\s*(\w+)\s*;"))
            Expect(bound.Contains(m.Groups[2].Value), m.Groups[2].Value + ": a record of the header, missing from the binding");
        Expect(bound.Count > 0 && native.Count > 0, "records were compared");

        // The comparison itself finds a record one byte short, a field one byte off and a field
        // two bytes longer.
        var skewed = new Dictionary<string, long>(native);
        skewed["IMAGER_VERSION_INFO"] -= 1;
        skewed["IMAGER_VERSION_INFO.szProperty7"] += 1;
        skewed["IMAGER_VERSION_INFO.szProperty6.size"] += 2;
        List<string> found = LayoutDifferences(new[] { typeof(IMAGER_VERSION_INFO) }, skewed);
        foreach (string key in new[] { "IMAGER_VERSION_INFO: ", "IMAGER_VERSION_INFO.szProperty7: offset", "IMAGER_VERSION_INFO.szProperty6: 256 bytes" })
            Expect(found.Any(d => d.StartsWith(key)), "a difference of the header's layout is reported: " + key);
    }

    // ---- calls ----------------------------------------------------------------------------------

    static readonly AutoResetEvent decoded = new AutoResetEvent(false);
    static string decodedText;
    static int decodedSymbology;

    // Starts a scan from a thread of its own whose delegate exists only there: once the thread has
    // ended, the binding alone holds it (a collector that scans stacks conservatively would keep
    // anything the caller's stack still mentions).
    static WeakReference StartScanWithOwnCallback(out int nResult)
    {
        WeakReference callback = null;
        int nStarted = 0;
        var starter = new Thread(delegate() {
            // It captures a local, so that the compiler makes a new delegate and caches none.
            AutoResetEvent signal = decoded;
            JQIMAGER_DECODE_CALLBACK onDecode = delegate(int nSymbology, IntPtr pszText, int nLength) {
                decodedSymbology = nSymbology;
                decodedText = JQImager.TextOf(pszText);
                signal.Set();
                return 0;
            };
            nStarted = JQImager.JQImagerScanStart(onDecode);
            callback = new WeakReference(onDecode);
        });
        starter.Start();
        starter.Join();
        nResult = nStarted;
        return callback;
    }

    static void CheckCalls()
    {
        // Two symbols in view: a scan reads both, and calls its callback twice.
        Expect(EmulatorDevice.Activate("0x03:ABC123;0x03:ABC123"), "the engine emulator is activated");
        Expect(JQImager.JQImagerOpen(IntPtr.Zero) == JQImager.JQIMAGER_OK, "JQImagerOpen");

        // The identity record: texts at their offsets, the handle words after them.
        var info = new IMAGER_VERSION_INFO();
        Expect(JQImager.JQImagerGetVersion(ref info) == JQImager.JQIMAGER_OK, "JQImagerGetVersion");
        Expect(info.Property1.StartsWith("SE4500"), "engine property 1 names the engine: " + info.Property1);
        Expect(info.Property2.Length > 0 && info.Property7.Length > 0 && info.Property6.Length > 0, "engine properties 2, 7 and 6 are read");
        Expect((info.dwScannerHandleHigh << 16 | info.dwScannerHandleLow) != 0xFFFFFFFFu, "a scanner handle is reported");

        // The enable block by address and by value: a change in the first and in the last slot
        // reaches the engine's parameters of UPC-A (slot 3) and QR Code (slot 41).
        var setting = new ModuleSetting();
        Expect(JQImager.JQImagerGetSymboleEnable(ref setting) == JQImager.JQIMAGER_OK, "JQImagerGetSymboleEnable");
        setting[3] = setting[3] == 0 ? 1 : 0;
        setting[41] = setting[41] == 0 ? 1 : 0;
        Expect(JQImager.JQImagerSetSymboleEnable(setting) == JQImager.JQIMAGER_OK, "JQImagerSetSymboleEnable");
        var stored = new ModuleSetting();
        Expect(JQImager.JQImagerGetSymboleEnable(ref stored) == JQImager.JQIMAGER_OK, "JQImagerGetSymboleEnable after the set");
        for (int i = 0; i < JQImager.JQIMAGER_ENABLE_SLOTS; ++i)
            Expect(stored[i] == setting[i], "enable slot " + i + ": " + stored[i] + " stored, " + setting[i] + " set");
        int upcA = -2, qr = -2, qrInverse = -2;
        Expect(JQImager.JQImagerGetSetupUPCA(ref upcA) == JQImager.JQIMAGER_OK && upcA == setting[3], "UPC-A enable in the engine: " + upcA);
        Expect(JQImager.JQImagerGetSetupQRCode(ref qr, ref qrInverse) == JQImager.JQIMAGER_OK && qr == setting[41], "QR Code enable in the engine: " + qr);
        setting[3] = 1;
        Expect(JQImager.JQImagerSetSymboleEnable(setting) == JQImager.JQIMAGER_OK, "UPC-A on again");

        // UTF-16 both ways, a character outside the BMP included.
        const string path = "\\Nand\\T\u00F6ne\\gut\uD83D\uDD0A.wav";
        Expect(JQImager.JQImagerSetSoundPath(1, path) == JQImager.JQIMAGER_OK, "JQImagerSetSoundPath");
        var read = new StringBuilder(JQImager.JQIMAGER_SOUND_PATH_UNITS);
        Expect(JQImager.JQImagerGetSoundPath(1, read) == JQImager.JQIMAGER_OK && read.ToString() == path,
               "the sound path reads back: " + read);

        CheckImagingCalls();

        // A scan by callback: the binding keeps the delegate alive while the library may call it.
        int nResult;
        WeakReference callback = StartScanWithOwnCallback(out nResult);
        Expect(nResult == JQImager.JQIMAGER_OK, "JQImagerScanStart with a callback: " + nResult);
        GC.Collect();
        GC.WaitForPendingFinalizers();
        GC.Collect();
        Expect(callback.IsAlive, "the callback of the scan survives a collection");
        Expect(decoded.WaitOne(5000, false), "the symbol is delivered to the callback");
        Expect(decodedSymbology == 9 && decodedText == "ABC123", "delivered: symbology id " + decodedSymbology + ", " + decodedText);

        CheckRefusedStartKeepsItsDelegate();
        Expect(JQImager.JQImagerClose() == JQImager.JQIMAGER_OK, "JQImagerClose");
    }

    // A start refused while a scan runs has replaced that scan's callback: the binding keeps its
    // delegate alive, and the scan delivers its next result to it. The scan reads both symbols in
    // view by multi-decode (single decode reads one symbol a scan).
    static void CheckRefusedStartKeepsItsDelegate()
    {
        Expect(JQImager.JQImagerSetMultiscan(2) == JQImager.JQIMAGER_OK, "JQImagerSetMultiscan(2)");
        var inFirst = new ManualResetEvent(false);
        var goOn = new ManualResetEvent(false);
        var reachedSecond = new ManualResetEvent(false);
        JQIMAGER_DECODE_CALLBACK first = delegate(int nSymbology, IntPtr pszText, int nLength) {
            inFirst.Set();
            goOn.WaitOne(5000, false);
            return 0;
        };
        // The scan before may still be ending.
        int nStarted = JQImager.JQIMAGER_FAIL;
        for (int nTry = 0; nTry < 300 && nStarted != JQImager.JQIMAGER_OK; ++nTry) {
            nStarted = JQImager.JQImagerScanStart(first);
            if (nStarted != JQImager.JQIMAGER_OK)
                Thread.Sleep(10);
        }
        Expect(nStarted == JQImager.JQIMAGER_OK, "JQImagerScanStart of the scan with two results: " + nStarted);
        Expect(inFirst.WaitOne(5000, false), "the first result reaches the first delegate");

        // Made on a thread of its own, so that only the binding holds it once that thread has ended.
        WeakReference second = null;
        int nRefused = 0;
        var starter = new Thread(delegate() {
            ManualResetEvent signal = reachedSecond;
            JQIMAGER_DECODE_CALLBACK onDecode = delegate(int nSymbology, IntPtr pszText, int nLength) {
                signal.Set();
                return 0;
            };
            nRefused = JQImager.JQImagerScanStart(onDecode);
            second = new WeakReference(onDecode);
        });
        starter.Start();
        starter.Join();
        Expect(nRefused == JQImager.JQIMAGER_FAIL, "JQImagerScanStart while the scan runs: " + nRefused);
        GC.Collect();
        GC.WaitForPendingFinalizers();
        GC.Collect();
        Expect(second.IsAlive, "the delegate of the refused start survives a collection");
        goOn.Set();
        Expect(reachedSecond.WaitOne(5000, false), "the scan's second result reaches the refused start's delegate");
        GC.KeepAlive(first);
        Expect(JQImager.JQImagerSetMultiscan(0) == JQImager.JQIMAGER_OK, "JQImagerSetMultiscan(0)");
    }

    // Preview and capture through the binding: the settings record by address and the null
    // IntPtr overload, the exclusion of a scan and of a second preview, a still image written as
    // the engine's JPEG.
    static void CheckImagingCalls()
    {
        var settings = new JQIMAGER_PREVIEW_SETTINGS();
        settings[0] = 0x5A;
        settings[JQImager.JQIMAGER_PREVIEW_SETTINGS_SIZE - 1] = 0xA5;
        Expect(settings[0] == 0x5A && settings[JQImager.JQIMAGER_PREVIEW_SETTINGS_SIZE - 1] == 0xA5, "the settings record's first and last bytes");
        Expect(JQImager.JQImagerPreviewSetCameraHandle(IntPtr.Zero) == JQImager.JQIMAGER_OK, "JQImagerPreviewSetCameraHandle");
        int nStarted = JQImager.JQImagerPreviewStart(ref settings);
        Expect(nStarted == JQImager.JQIMAGER_OK, "JQImagerPreviewStart with a settings record: " + nStarted);
        Expect(JQImager.JQImagerPreviewStart(IntPtr.Zero) == JQImager.JQIMAGER_PREVIEW_RUNNING, "a second JQImagerPreviewStart");
        Expect(JQImager.JQImagerScanStart(UIntPtr.Zero) == JQImager.JQIMAGER_FAIL, "JQImagerScanStart during the preview");
        Expect(JQImager.JQImagerCaptureImage("\\binding.jpg") == JQImager.JQIMAGER_PREVIEW_RUNNING, "JQImagerCaptureImage during the preview");
        Expect(JQImager.JQImagerPreviewStop() == JQImager.JQIMAGER_OK, "JQImagerPreviewStop");
        Expect(JQImager.JQImagerPreviewStop() == JQImager.JQIMAGER_FAIL, "JQImagerPreviewStop without a preview");

        int nCaptured = JQImager.JQImagerCaptureImage("\\binding.jpg");
        Expect(nCaptured == JQImager.JQIMAGER_OK, "JQImagerCaptureImage: " + nCaptured);
        string file = Path.Combine(Environment.GetEnvironmentVariable("JQ_DEVICE_ROOT") ?? "", "binding.jpg");
        byte[] picture = File.Exists(file) ? File.ReadAllBytes(file) : new byte[0];
        Expect(picture.Length > 4 && picture[0] == 0xFF && picture[1] == 0xD8 && picture[picture.Length - 2] == 0xFF &&
               picture[picture.Length - 1] == 0xD9, "the captured file is a JPEG picture: " + picture.Length + " bytes at " + file);
    }
}
