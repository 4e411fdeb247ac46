// symbology_tables.h: the symbology blocks and the setup groups, as data — which engine parameter
// each slot of the enable and detail blocks holds, the order in which the enable block is visited,
// and for each setup group the slots of its values and the order they reach the engine.
#ifndef CONTROLLER_SYMBOLOGY_TABLES_H
#define CONTROLLER_SYMBOLOGY_TABLES_H

#include "JQ_Barcode2D_SE4500.h"

// Engine parameter of each slot.
extern const int g_anEnableSlotParam[JQIMAGER_ENABLE_SLOTS];
extern const int g_anDetailSlotParam[JQIMAGER_DETAIL_SLOTS];
// Enable-block slots in the order block transfers visit them (the detail block: slot order).
extern const BYTE g_abEnableVisitOrder[JQIMAGER_ENABLE_SLOTS];

#define SETUP_MAX_VALUES 8

enum SETUP_BLOCK {
    SETUP_BLOCK_ENABLE,
    SETUP_BLOCK_DETAIL
};

struct SETUP_SLOT {
    BYTE bBlock; // SETUP_BLOCK
    BYTE bSlot;
};

struct SETUP_GROUP {
    const char *pszName;
    BYTE nValues;
    // Only value 1's transfer decides the result; the later values' results are not looked at.
    BYTE bFirstDecides;
    SETUP_SLOT aSlots[SETUP_MAX_VALUES];       // slot of value 1 to n
    BYTE abAccessOrder[SETUP_MAX_VALUES];      // 0-based value positions in engine access order
};

// The live setup groups: X(name, number of values). Each names a pair of exports,
// JQImagerGetSetup<name> and JQImagerSetSetup<name>.
#define SETUP_GROUP_TABLE(X) \
    X(UPCA, 1) \
    X(UPCE, 1) \
    X(UPCE1, 1) \
    X(EAN8, 1) \
    X(EAN13, 1) \
    X(BooklandEAN, 1) \
    X(UPCEANJANSupplementals, 1) \
    X(UPCEANJANSupplementalRedundancy, 1) \
    X(UPCTransmitCheckDigit, 3) \
    X(UPCPreamble, 3) \
    X(UPCEToUPCA, 2) \
    X(EAN8JAN8Extend, 1) \
    X(BooklandISBNFormat, 1) \
    X(UCCCouponExtendedCode, 1) \
    X(CouponReport, 1) \
    X(ISSNEAN, 1) \
    X(Code128, 3) \
    X(GS1_128, 1) \
    X(ISBT128, 4) \
    X(TriopticCode39Enable, 1) \
    X(Code39, 8) \
    X(Code93, 3) \
    X(Code11, 5) \
    X(ITF, 6) \
    X(DTF, 3) \
    X(Codabar, 5) \
    X(MSI, 6) \
    X(Chinese2Of5, 1) \
    X(Korean3Of5, 1) \
    X(Matrix2Of5, 6) \
    X(Inverse1D, 1) \
    X(USPostnet, 2) \
    X(USPlanet, 1) \
    X(UKPostnet, 2) \
    X(JapanPostal, 1) \
    X(AustraliaPostal, 2) \
    X(NetherlandsKIX, 1) \
    X(USPS4CB, 1) \
    X(UPUFICSPostal, 1) \
    X(GS1Databar, 5) \
    X(Composite, 5) \
    X(PDF417, 1) \
    X(MicroPDF417, 1) \
    X(Code128Emulation, 1) \
    X(DataMatrix, 3) \
    X(Maxicode, 1) \
    X(QRCode, 2) \
    X(MicroQR, 1) \
    X(Aztec, 2) \
    X(CommonOptions, 3)

// Groups present in the interface that do nothing but report "not supported".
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

enum SETUP_GROUP_ID {
#define SETUP_GROUP_ID_(name, values) SETUP_##name,
    SETUP_GROUP_TABLE(SETUP_GROUP_ID_)
#undef SETUP_GROUP_ID_
    SETUP_GROUP_COUNT
};

extern const SETUP_GROUP g_SetupGroups[SETUP_GROUP_COUNT];

#endif
