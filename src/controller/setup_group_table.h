// setup_group_table.h: the one table of the setup groups — each group's name, number of values and
// result rule, and for each value its position, its slot (E enable block, D detail block) and its
// engine parameter. Macros only, no definitions: the library builds its tables from it
// (symbology_tables.h), and our tools include it to read the stored blocks as the library does.
//
// SETUP_GROUP_TABLE(GROUP, VALUE): GROUP(name, values, rule) opens a group, and its VALUE(position,
// block, slot, parameter) rows follow in the order the calls reach the engine (value order, except
// for Code39). rule: SETUP_STOP_AT_REFUSAL, or SETUP_FIRST_DECIDES — value 1's refusal stops the
// call, the later values are all tried. Each of the 111 slots of the two blocks appears once.
#ifndef CONTROLLER_SETUP_GROUP_TABLE_H
#define CONTROLLER_SETUP_GROUP_TABLE_H

#define SETUP_STOP_AT_REFUSAL 0
#define SETUP_FIRST_DECIDES 1

#define SETUP_GROUP_TABLE(GROUP, VALUE) \
    GROUP(UPCA, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 3, 1) \
    GROUP(UPCE, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 4, 2) \
    GROUP(UPCE1, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 5, 12) \
    GROUP(EAN8, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 1, 4) \
    GROUP(EAN13, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 2, 3) \
    GROUP(BooklandEAN, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 0, 83) \
    GROUP(UPCEANJANSupplementals, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, D, 0, 16) \
    GROUP(UPCEANJANSupplementalRedundancy, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, D, 1, 80) \
    GROUP(UPCTransmitCheckDigit, 3, SETUP_FIRST_DECIDES) \
        VALUE(1, D, 2, 40) VALUE(2, D, 3, 41) VALUE(3, D, 4, 42) \
    GROUP(UPCPreamble, 3, SETUP_FIRST_DECIDES) \
        VALUE(1, D, 5, 34) VALUE(2, D, 6, 35) VALUE(3, D, 7, 36) \
    GROUP(UPCEToUPCA, 2, SETUP_FIRST_DECIDES) VALUE(1, D, 8, 37) VALUE(2, D, 9, 38) \
    GROUP(EAN8JAN8Extend, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, D, 10, 39) \
    GROUP(BooklandISBNFormat, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, D, 11, 576) \
    GROUP(UCCCouponExtendedCode, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, D, 12, 85) \
    GROUP(CouponReport, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, D, 13, 730) \
    GROUP(ISSNEAN, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, D, 14, 617) \
    GROUP(Code128, 3, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 6, 8) VALUE(2, D, 15, 209) VALUE(3, D, 16, 210) \
    GROUP(GS1_128, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 7, 14) \
    GROUP(ISBT128, 4, SETUP_STOP_AT_REFUSAL) \
        VALUE(1, E, 8, 84) VALUE(2, D, 17, 577) VALUE(3, D, 18, 578) VALUE(4, D, 19, 223) \
    GROUP(TriopticCode39Enable, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 10, 13) \
    GROUP(Code39, 8, SETUP_STOP_AT_REFUSAL) \
        VALUE(1, E, 9, 0) VALUE(4, D, 22, 86) VALUE(5, D, 23, 231) VALUE(2, D, 20, 18) \
        VALUE(3, D, 21, 19) VALUE(6, D, 24, 48) VALUE(7, D, 25, 43) VALUE(8, D, 26, 17) \
    GROUP(Code93, 3, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 13, 9) VALUE(2, D, 31, 26) VALUE(3, D, 32, 27) \
    GROUP(Code11, 5, SETUP_STOP_AT_REFUSAL) \
        VALUE(1, E, 12, 10) VALUE(2, D, 27, 28) VALUE(3, D, 28, 29) VALUE(4, D, 29, 52) VALUE(5, D, 30, 47) \
    GROUP(ITF, 6, SETUP_STOP_AT_REFUSAL) \
        VALUE(1, E, 16, 6) VALUE(2, D, 39, 22) VALUE(3, D, 40, 23) VALUE(4, D, 41, 49) VALUE(5, D, 42, 44) \
        VALUE(6, D, 43, 82) \
    GROUP(DTF, 3, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 15, 5) VALUE(2, D, 37, 20) VALUE(3, D, 38, 21) \
    GROUP(Codabar, 5, SETUP_STOP_AT_REFUSAL) \
        VALUE(1, E, 14, 7) VALUE(2, D, 33, 24) VALUE(3, D, 34, 25) VALUE(4, D, 35, 54) VALUE(5, D, 36, 55) \
    GROUP(MSI, 6, SETUP_STOP_AT_REFUSAL) \
        VALUE(1, E, 19, 11) VALUE(2, D, 49, 30) VALUE(3, D, 50, 31) VALUE(4, D, 51, 50) VALUE(5, D, 52, 46) \
        VALUE(6, D, 53, 51) \
    GROUP(Chinese2Of5, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 11, 408) \
    GROUP(Korean3Of5, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 17, 581) \
    GROUP(Matrix2Of5, 6, SETUP_STOP_AT_REFUSAL) \
        VALUE(1, E, 18, 618) VALUE(2, D, 44, 619) VALUE(3, D, 45, 620) VALUE(4, D, 46, 621) \
        VALUE(5, D, 47, 622) VALUE(6, D, 48, 623) \
    GROUP(Inverse1D, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, D, 54, 586) \
    GROUP(USPostnet, 2, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 26, 89) VALUE(2, D, 57, 95) \
    GROUP(USPlanet, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 25, 90) \
    GROUP(UKPostnet, 2, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 23, 91) VALUE(2, D, 56, 96) \
    GROUP(JapanPostal, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 21, 290) \
    GROUP(AustraliaPostal, 2, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 20, 291) VALUE(2, D, 55, 718) \
    GROUP(NetherlandsKIX, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 22, 326) \
    GROUP(USPS4CB, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 27, 592) \
    GROUP(UPUFICSPostal, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 24, 611) \
    GROUP(GS1Databar, 5, SETUP_STOP_AT_REFUSAL) \
        VALUE(1, E, 28, 338) VALUE(2, E, 30, 339) VALUE(3, D, 58, 728) VALUE(4, E, 29, 340) \
        VALUE(5, D, 59, 397) \
    GROUP(Composite, 5, SETUP_STOP_AT_REFUSAL) \
        VALUE(1, E, 32, 341) VALUE(2, E, 31, 342) VALUE(3, E, 33, 371) VALUE(4, D, 60, 344) \
        VALUE(5, D, 61, 427) \
    GROUP(PDF417, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 40, 15) \
    GROUP(MicroPDF417, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 38, 227) \
    GROUP(Code128Emulation, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 35, 123) \
    GROUP(DataMatrix, 3, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 36, 292) VALUE(2, D, 63, 588) VALUE(3, D, 64, 537) \
    GROUP(Maxicode, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 37, 294) \
    GROUP(QRCode, 2, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 41, 293) VALUE(2, D, 65, 587) \
    GROUP(MicroQR, 1, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 39, 573) \
    GROUP(Aztec, 2, SETUP_STOP_AT_REFUSAL) VALUE(1, E, 34, 574) VALUE(2, D, 62, 589) \
    GROUP(CommonOptions, 3, SETUP_STOP_AT_REFUSAL) VALUE(1, D, 66, 78) VALUE(2, D, 67, 77) VALUE(3, D, 68, 381)

// Groups present in the interface that do nothing but report "not supported": X(name, values).
#define OCR_GROUP_TABLE(X) \
    X(OCR_A, 2) \
    X(OCR_B, 2) \
    X(OCR_MICR_E13B, 1) \
    X(OCR_USCurrency, 1) \
    X(OCR_Orientation, 1) \
    X(OCR_Lines, 1) \
    X(OCR_Characters, 2) \
    X(OCR_SecurityLevel, 1) \
    X(OCR_QuietZone, 1) \
    X(OCR_BrightIllumination, 1) \
    X(OCR_Template, 1) \
    X(OCR_CheckDigitModulus, 1) \
    X(OCR_CheckDigitMultiplier, 1) \
    X(OCR_CheckDigitValidation, 1) \
    X(OCR_InverseOCR, 1)

#endif
