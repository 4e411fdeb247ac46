// symbologies.h: the one table of the symbologies this engine reads (private to the emulator).
// Each row: the name a scene or jqscan gives it, the engine's code type, the enable parameter that
// gates it, whether its data are a GS1 element string, how zint draws it (its BARCODE_ symbology
// and the form of its input: the data as they are, GS1 in brackets, or the GTIN of a DataBar
// without its "01"), the zxing-cpp format that reads it back, and the first digit that tells two
// symbologies of one format apart (UPC-E's number system). NONE / None: zint does not draw it,
// zxing-cpp 1.4 does not read it (tables.cpp, render_zint.cpp and image_decode.cpp expand it).
// Rows of one code type come together, the plain one first; a read is matched to the first row of
// its format and GS1 flag.
#ifndef EMULATOR_SRC_SYMBOLOGIES_H
#define EMULATOR_SRC_SYMBOLOGIES_H

// clang-format off
#define JQEMU_SYMBOLOGY_TABLE(X)                                                              \
    /* name                    code  enable GS1    zint         input zxing         digit */  \
    X("code39",                0x01, 0,     false, CODE39,      Data, Code39,          0)     \
    X("codabar",               0x02, 7,     false, CODABAR,     Data, Codabar,         0)     \
    X("code128",               0x03, 8,     false, CODE128,     Data, Code128,         0)     \
    X("d2of5",                 0x04, 5,     false, C25IND,      Data, None,            0)     \
    X("i2of5",                 0x06, 6,     false, C25INTER,    Data, ITF,             0)     \
    X("code93",                0x07, 9,     false, CODE93,      Data, Code93,          0)     \
    X("upca",                  0x08, 1,     false, UPCA_CHK,    Data, UPCA,            0)     \
    X("upce",                  0x09, 2,     false, UPCE_CHK,    Data, UPCE,            '0')   \
    X("ean8",                  0x0A, 4,     false, EANX_CHK,    Data, EAN8,            0)     \
    X("ean13",                 0x0B, 3,     false, EANX_CHK,    Data, EAN13,           0)     \
    X("code11",                0x0C, 10,    false, CODE11,      Data, None,            0)     \
    X("msi",                   0x0E, 11,    false, MSI_PLESSEY, Data, None,            0)     \
    X("gs1-128",               0x0F, 14,    true,  GS1_128,     Gs1,  Code128,         0)     \
    X("upce1",                 0x10, 12,    false, UPCE_CHK,    Data, UPCE,            '1')   \
    X("pdf417",                0x11, 15,    false, PDF417,      Data, PDF417,          0)     \
    X("trioptic",              0x15, 13,    false, NONE,        Data, None,            0)     \
    X("bookland",              0x16, 83,    false, ISBNX,       Data, None,            0)     \
    X("isbt128",               0x19, 84,    false, NONE,        Data, None,            0)     \
    X("micropdf417",           0x1A, 227,   false, MICROPDF417, Data, None,            0)     \
    X("datamatrix",            0x1B, 292,   false, DATAMATRIX,  Data, DataMatrix,      0)     \
    X("gs1-datamatrix",        0x1B, 292,   true,  DATAMATRIX,  Gs1,  DataMatrix,      0)     \
    X("qr",                    0x1C, 293,   false, QRCODE,      Data, QRCode,          0)     \
    X("gs1-qr",                0x1C, 293,   true,  QRCODE,      Gs1,  QRCode,          0)     \
    X("postnet",               0x1E, 89,    false, POSTNET,     Data, None,            0)     \
    X("planet",                0x1F, 90,    false, PLANET,      Data, None,            0)     \
    X("japan-postal",          0x22, 290,   false, JAPANPOST,   Data, None,            0)     \
    X("australia-post",        0x23, 291,   false, AUSPOST,     Data, None,            0)     \
    X("dutch-postal",          0x24, 326,   false, KIX,         Data, None,            0)     \
    X("maxicode",              0x25, 294,   false, MAXICODE,    Data, MaxiCode,        0)     \
    X("uk-postal",             0x27, 91,    false, RM4SCC,      Data, None,            0)     \
    X("microqr",               0x2C, 573,   false, MICROQR,     Data, MicroQRCode,     0)     \
    X("aztec",                 0x2D, 574,   false, AZTEC,       Data, Aztec,           0)     \
    X("gs1-databar",           0x30, 338,   true,  DBAR_OMN,    Gtin, DataBar,         0)     \
    X("gs1-databar-limited",   0x31, 339,   true,  DBAR_LTD,    Gtin, None,            0)     \
    X("gs1-databar-expanded",  0x32, 340,   true,  DBAR_EXP,    Gs1,  DataBarExpanded, 0)     \
    X("usps-4cb",              0x34, 592,   false, USPS_IMAIL,  Data, None,            0)     \
    X("upu-fics",              0x35, 611,   false, NONE,        Data, None,            0)     \
    X("matrix2of5",            0x39, 618,   false, C25STANDARD, Data, None,            0)     \
    X("tlc39",                 0x5A, 371,   false, NONE,        Data, None,            0)     \
    X("chinese2of5",           0x72, 408,   false, NONE,        Data, None,            0)     \
    X("korean3of5",            0x73, 581,   false, NONE,        Data, None,            0)
// clang-format on

#endif
