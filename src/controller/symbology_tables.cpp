// symbology_tables.cpp: the slot tables of the two symbology blocks and the setup group table.
#include "controller/symbology_tables.h"

const int g_anEnableSlotParam[JQIMAGER_ENABLE_SLOTS] = {
    83, 4, 3, 1, 2, 12, 8, 14, 84, 0, 13, 408, 10, 9,
    7, 5, 6, 581, 618, 11, 291, 290, 326, 91, 611, 90, 89, 592,
    338, 340, 339, 342, 341, 371, 574, 123, 292, 294, 227, 573, 15, 293,
};

const int g_anDetailSlotParam[JQIMAGER_DETAIL_SLOTS] = {
    16, 80, 40, 41, 42, 34, 35, 36, 37, 38, 39, 576, 85, 730,
    617, 209, 210, 577, 578, 223, 18, 19, 86, 231, 48, 43, 17, 28,
    29, 52, 47, 26, 27, 24, 25, 54, 55, 20, 21, 22, 23, 49,
    44, 82, 619, 620, 621, 622, 623, 30, 31, 50, 46, 51, 586, 718,
    96, 95, 728, 397, 344, 427, 589, 588, 537, 587, 78, 77, 381,
};

const BYTE g_abEnableVisitOrder[JQIMAGER_ENABLE_SLOTS] = {
    20, 34, 0, 11, 12, 6, 35, 9, 13, 14, 31, 32, 33, 36,
    15, 2, 1, 7, 28, 29, 30, 16, 8, 21, 17, 18, 37, 38,
    39, 19, 22, 40, 41, 10, 23, 3, 4, 5, 24, 25, 26, 27,
};

// In SETUP_GROUP_TABLE's order.
const SETUP_GROUP g_SetupGroups[SETUP_GROUP_COUNT] = {
    {"UPCA", 1, 0, {{SETUP_BLOCK_ENABLE, 3}}, {0}},
    {"UPCE", 1, 0, {{SETUP_BLOCK_ENABLE, 4}}, {0}},
    {"UPCE1", 1, 0, {{SETUP_BLOCK_ENABLE, 5}}, {0}},
    {"EAN8", 1, 0, {{SETUP_BLOCK_ENABLE, 1}}, {0}},
    {"EAN13", 1, 0, {{SETUP_BLOCK_ENABLE, 2}}, {0}},
    {"BooklandEAN", 1, 0, {{SETUP_BLOCK_ENABLE, 0}}, {0}},
    {"UPCEANJANSupplementals", 1, 0, {{SETUP_BLOCK_DETAIL, 0}}, {0}},
    {"UPCEANJANSupplementalRedundancy", 1, 0, {{SETUP_BLOCK_DETAIL, 1}}, {0}},
    {"UPCTransmitCheckDigit", 3, 1, {{SETUP_BLOCK_DETAIL, 2}, {SETUP_BLOCK_DETAIL, 3}, {SETUP_BLOCK_DETAIL, 4}}, {0, 1, 2}},
    {"UPCPreamble", 3, 1, {{SETUP_BLOCK_DETAIL, 5}, {SETUP_BLOCK_DETAIL, 6}, {SETUP_BLOCK_DETAIL, 7}}, {0, 1, 2}},
    {"UPCEToUPCA", 2, 1, {{SETUP_BLOCK_DETAIL, 8}, {SETUP_BLOCK_DETAIL, 9}}, {0, 1}},
    {"EAN8JAN8Extend", 1, 0, {{SETUP_BLOCK_DETAIL, 10}}, {0}},
    {"BooklandISBNFormat", 1, 0, {{SETUP_BLOCK_DETAIL, 11}}, {0}},
    {"UCCCouponExtendedCode", 1, 0, {{SETUP_BLOCK_DETAIL, 12}}, {0}},
    {"CouponReport", 1, 0, {{SETUP_BLOCK_DETAIL, 13}}, {0}},
    {"ISSNEAN", 1, 0, {{SETUP_BLOCK_DETAIL, 14}}, {0}},
    {"Code128", 3, 0, {{SETUP_BLOCK_ENABLE, 6}, {SETUP_BLOCK_DETAIL, 15}, {SETUP_BLOCK_DETAIL, 16}}, {0, 1, 2}},
    {"GS1_128", 1, 0, {{SETUP_BLOCK_ENABLE, 7}}, {0}},
    {"ISBT128", 4, 0, {{SETUP_BLOCK_ENABLE, 8}, {SETUP_BLOCK_DETAIL, 17}, {SETUP_BLOCK_DETAIL, 18}, {SETUP_BLOCK_DETAIL, 19}}, {0, 1, 2, 3}},
    {"TriopticCode39Enable", 1, 0, {{SETUP_BLOCK_ENABLE, 10}}, {0}},
    {"Code39", 8, 0, {{SETUP_BLOCK_ENABLE, 9}, {SETUP_BLOCK_DETAIL, 20}, {SETUP_BLOCK_DETAIL, 21}, {SETUP_BLOCK_DETAIL, 22}, {SETUP_BLOCK_DETAIL, 23}, {SETUP_BLOCK_DETAIL, 24}, {SETUP_BLOCK_DETAIL, 25}, {SETUP_BLOCK_DETAIL, 26}}, {0, 3, 4, 1, 2, 5, 6, 7}},
    {"Code93", 3, 0, {{SETUP_BLOCK_ENABLE, 13}, {SETUP_BLOCK_DETAIL, 31}, {SETUP_BLOCK_DETAIL, 32}}, {0, 1, 2}},
    {"Code11", 5, 0, {{SETUP_BLOCK_ENABLE, 12}, {SETUP_BLOCK_DETAIL, 27}, {SETUP_BLOCK_DETAIL, 28}, {SETUP_BLOCK_DETAIL, 29}, {SETUP_BLOCK_DETAIL, 30}}, {0, 1, 2, 3, 4}},
    {"ITF", 6, 0, {{SETUP_BLOCK_ENABLE, 16}, {SETUP_BLOCK_DETAIL, 39}, {SETUP_BLOCK_DETAIL, 40}, {SETUP_BLOCK_DETAIL, 41}, {SETUP_BLOCK_DETAIL, 42}, {SETUP_BLOCK_DETAIL, 43}}, {0, 1, 2, 3, 4, 5}},
    {"DTF", 3, 0, {{SETUP_BLOCK_ENABLE, 15}, {SETUP_BLOCK_DETAIL, 37}, {SETUP_BLOCK_DETAIL, 38}}, {0, 1, 2}},
    {"Codabar", 5, 0, {{SETUP_BLOCK_ENABLE, 14}, {SETUP_BLOCK_DETAIL, 33}, {SETUP_BLOCK_DETAIL, 34}, {SETUP_BLOCK_DETAIL, 35}, {SETUP_BLOCK_DETAIL, 36}}, {0, 1, 2, 3, 4}},
    {"MSI", 6, 0, {{SETUP_BLOCK_ENABLE, 19}, {SETUP_BLOCK_DETAIL, 49}, {SETUP_BLOCK_DETAIL, 50}, {SETUP_BLOCK_DETAIL, 51}, {SETUP_BLOCK_DETAIL, 52}, {SETUP_BLOCK_DETAIL, 53}}, {0, 1, 2, 3, 4, 5}},
    {"Chinese2Of5", 1, 0, {{SETUP_BLOCK_ENABLE, 11}}, {0}},
    {"Korean3Of5", 1, 0, {{SETUP_BLOCK_ENABLE, 17}}, {0}},
    {"Matrix2Of5", 6, 0, {{SETUP_BLOCK_ENABLE, 18}, {SETUP_BLOCK_DETAIL, 44}, {SETUP_BLOCK_DETAIL, 45}, {SETUP_BLOCK_DETAIL, 46}, {SETUP_BLOCK_DETAIL, 47}, {SETUP_BLOCK_DETAIL, 48}}, {0, 1, 2, 3, 4, 5}},
    {"Inverse1D", 1, 0, {{SETUP_BLOCK_DETAIL, 54}}, {0}},
    {"USPostnet", 2, 0, {{SETUP_BLOCK_ENABLE, 26}, {SETUP_BLOCK_DETAIL, 57}}, {0, 1}},
    {"USPlanet", 1, 0, {{SETUP_BLOCK_ENABLE, 25}}, {0}},
    {"UKPostnet", 2, 0, {{SETUP_BLOCK_ENABLE, 23}, {SETUP_BLOCK_DETAIL, 56}}, {0, 1}},
    {"JapanPostal", 1, 0, {{SETUP_BLOCK_ENABLE, 21}}, {0}},
    {"AustraliaPostal", 2, 0, {{SETUP_BLOCK_ENABLE, 20}, {SETUP_BLOCK_DETAIL, 55}}, {0, 1}},
    {"NetherlandsKIX", 1, 0, {{SETUP_BLOCK_ENABLE, 22}}, {0}},
    {"USPS4CB", 1, 0, {{SETUP_BLOCK_ENABLE, 27}}, {0}},
    {"UPUFICSPostal", 1, 0, {{SETUP_BLOCK_ENABLE, 24}}, {0}},
    {"GS1Databar", 5, 0, {{SETUP_BLOCK_ENABLE, 28}, {SETUP_BLOCK_ENABLE, 30}, {SETUP_BLOCK_DETAIL, 58}, {SETUP_BLOCK_ENABLE, 29}, {SETUP_BLOCK_DETAIL, 59}}, {0, 1, 2, 3, 4}},
    {"Composite", 5, 0, {{SETUP_BLOCK_ENABLE, 32}, {SETUP_BLOCK_ENABLE, 31}, {SETUP_BLOCK_ENABLE, 33}, {SETUP_BLOCK_DETAIL, 60}, {SETUP_BLOCK_DETAIL, 61}}, {0, 1, 2, 3, 4}},
    {"PDF417", 1, 0, {{SETUP_BLOCK_ENABLE, 40}}, {0}},
    {"MicroPDF417", 1, 0, {{SETUP_BLOCK_ENABLE, 38}}, {0}},
    {"Code128Emulation", 1, 0, {{SETUP_BLOCK_ENABLE, 35}}, {0}},
    {"DataMatrix", 3, 0, {{SETUP_BLOCK_ENABLE, 36}, {SETUP_BLOCK_DETAIL, 63}, {SETUP_BLOCK_DETAIL, 64}}, {0, 1, 2}},
    {"Maxicode", 1, 0, {{SETUP_BLOCK_ENABLE, 37}}, {0}},
    {"QRCode", 2, 0, {{SETUP_BLOCK_ENABLE, 41}, {SETUP_BLOCK_DETAIL, 65}}, {0, 1}},
    {"MicroQR", 1, 0, {{SETUP_BLOCK_ENABLE, 39}}, {0}},
    {"Aztec", 2, 0, {{SETUP_BLOCK_ENABLE, 34}, {SETUP_BLOCK_DETAIL, 62}}, {0, 1}},
    {"CommonOptions", 3, 0, {{SETUP_BLOCK_DETAIL, 66}, {SETUP_BLOCK_DETAIL, 67}, {SETUP_BLOCK_DETAIL, 68}}, {0, 1, 2}},
};
