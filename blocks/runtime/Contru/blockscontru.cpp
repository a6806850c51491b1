// The controller library: CONTRU 4724, PLANTTUTG 4725, PWM 4726, FASTPWM 4727
// and CONTRU2 4728 with their descriptors, default images, limit, on-change
// and visibility functions and enumerations. Text ids are the catalog's
// (BlocksContruText); CONTRU's variables stand in the catalog's order, which
// the device screens address by position.

#include "blockscontru.h"
#include "contru2block.h"
#include "contrublock.h"
#include "contrufunctions.h"
#include "plantblock.h"
#include "pwmblock.h"
#include "contruloads.h"

namespace {

constexpr std::uint16_t EP = BlockClassParameter | BlockTypeEnum;
constexpr std::uint16_t FP = BlockClassParameter | BlockTypeFloat;
constexpr std::uint16_t SP = BlockClassParameter | BlockTypeString;
constexpr std::uint16_t SV = BlockClassVariable | BlockTypeShort;
constexpr std::uint16_t FV = BlockClassVariable | BlockTypeFloat;
constexpr std::uint16_t BI = BlockClassInput | BlockTypeByte;
constexpr std::uint16_t FI = BlockClassInput | BlockTypeFloat;
constexpr std::uint16_t BO = BlockClassOutput | BlockTypeByte;
constexpr std::uint16_t FO = BlockClassOutput | BlockTypeFloat;
constexpr std::uint16_t D1 = 1 << BlockFlagDecimalsShift;
constexpr std::uint16_t D2 = 2 << BlockFlagDecimalsShift;
constexpr std::uint16_t D3 = 3 << BlockFlagDecimalsShift;
constexpr std::uint16_t Off = BlockFlagOffAllowed;
constexpr std::uint16_t Lf = BlockFlagLimitFunction;
constexpr std::uint16_t Chg = BlockFlagOnChange;
constexpr std::uint16_t Vis = BlockFlagVisibility;

// Float (min, max) pairs.
enum : std::uint16_t {
    FpNone, Fp0_999, Fp0_999_9, FpVariable, FpPm999_9, Fp1_9999, Fp1_999_9, Fp1_999999, FpM99999_999_9,
    Fp1_20, Fp0_4_999, Fp0_999999, Fp0_1, FpPm100, FpSetpoint, Fp0_100, FpRatio,
};
constexpr BlockFloatPair floatPairs[] = {
    {0, 0}, {0, 999}, {0, 999.9f}, {-99999, 999999}, {-999.9f, 999.9f}, {1, 9999}, {1, 999.9f}, {1, 999999},
    {-99999, 999.9f}, {1, 20}, {0.4f, 999}, {0, 999999}, {0, 1}, {-100, 100}, {-30000, 999999}, {0, 100},
    {0.01f, 99.99f},
};
// All 16-bit variables take pair 1.
constexpr BlockShortPair shortPairs[] = {{0, 0}, {-9999, 9999}, {0, 0}, {0, 0}};
constexpr BlockLongPair longPairs[] = {{0, 0}};

// 13 enumerations in the catalog's text order: Contru2Ctype, Contru2FailMode,
// Contru2OvcMode, Contru2PiPMode, Contru2Reserve, Contru2SelAdapMode,
// Contru2SpExtMode, Contru2SpStartUp, Contru2SpTrack, ContruDp, ContruMotor,
// Pid_ContrCact, Pid_ContrCfunc.
constexpr std::uint16_t enumStarts[] = {0, 6, 11, 15, 18, 19, 25, 27, 29, 32, 36, 38, 40, 43};
constexpr BlockEnumItem enumItems[] = {
    {0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6},
    {0, 7}, {1, 8}, {2, 9}, {3, 10}, {4, 11},
    {0, 12}, {1, 13}, {2, 14}, {3, 15},
    {0, 16}, {1, 17}, {2, 18},
    {0, 19},
    {0, 20}, {1, 21}, {2, 22}, {3, 23}, {4, 24}, {5, 25},
    {0, 26}, {1, 27},
    {0, 28}, {1, 29},
    {0, 30}, {1, 31}, {2, 32},
    {0, 33}, {1, 34}, {2, 35}, {3, 36},
    {0, 37}, {1, 38},
    {0, 39}, {1, 40},
    {0, 41}, {1, 42}, {2, 43},
};
static_assert(sizeof(enumItems) / sizeof(enumItems[0]) == 43);

constexpr BlockValueDescriptor contruParameters[] = {
    {16, EP | Chg, 12, 0, ChgContruCfunc, 0, 44}, // Cfunc
    {18, EP, 11, 0, 0, 0, 45}, // Cact
    {20, EP, 9, 0, 0, 0, 46}, // Dp
    {24, FP | Chg, 0, Fp1_9999, ChgContruPara, 0, 47}, // Pb1
    {28, FP | Chg | Vis, 0, Fp1_9999, ChgContruPara, VisContruIfNot3Pkt, 48}, // Pb2
    {32, FP | D1 | Off | Chg, 0, Fp1_999999, ChgContruPara, 0, 49}, // Tn1
    {36, FP | D1 | Off | Chg | Vis, 0, Fp1_999999, ChgContruPara, VisContruIfNot3Pkt, 50}, // Tn2
    {40, FP | D1 | Off | Chg, 0, Fp1_999999, ChgContruPara, 0, 51}, // Td1
    {44, FP | D1 | Off | Chg | Vis, 0, Fp1_999999, ChgContruPara, VisContruIfNot3Pkt, 52}, // Td2
    {48, FP | D1 | Chg, 0, Fp1_20, ChgContruPara, 0, 53}, // Vd1
    {52, FP | D1 | Chg | Vis, 0, Fp1_20, ChgContruPara, VisContruIfNot3Pkt, 54}, // Vd2
    {56, FP | D1 | Chg | Vis, 0, Fp0_4_999, ChgContruPara, VisContruTpHeat, 55}, // Tp1
    {60, FP | D1 | Chg | Vis, 0, Fp0_4_999, ChgContruPara, VisContruTpCool, 56}, // Tp2
    {64, FP | D1, 0, Fp0_999, 0, 0, 57}, // NzP
    {68, FP | D1, 0, Fp0_999, 0, 0, 58}, // NzM
    {72, FP | D2 | Chg, 0, Fp0_1, ChgContruPara, 0, 59}, // Fw_P
    {76, FP | D2 | Chg, 0, Fp0_1, ChgContruFwD, 0, 60}, // Fw_D
    {80, FP | D1 | Chg | Vis, 0, Fp0_999999, ChgContruPara, VisContruHyst, 61}, // Hyst
    {84, FP | D1 | Chg | Vis, 0, Fp1_999999, ChgContruTMot, VisContruTmotor, 62}, // TMot
    {88, FP | D1 | Chg | Vis, 0, Fp0_999, ChgContruTpMin, VisContruTmotor, 63}, // TpMin
    {92, FP | Lf, 0, LimContruYmin, 0, 0, 64}, // Ymin
    {96, FP | Lf, 0, LimContruYmax, 0, 0, 65}, // Ymax
    {100, FP | Lf | Chg | Vis, 0, LimContruY0, ChgContruPara, VisContruIfIsStep, 66}, // Y0
    {104, FP, 0, Fp0_999999, 0, 0, 67}, // Range
    {108, FP, 0, FpSetpoint, 0, 0, 68}, // SpLow
    {112, FP, 0, FpSetpoint, 0, 0, 69}, // SpHigh
    {116, FP | Lf | Chg, 0, LimContruSpUser, ChgContruSpUser, 0, 70}, // SpUser
    {120, SP, 0, 0, 0, 0, 71}, // PvUnit
};
constexpr BlockValueDescriptor contruVariables[] = {
    {184, SV, 0, 1, 0, 0, 72}, // Off
    {186, SV, 0, 1, 0, 0, 73}, // Man
    {188, SV, 0, 1, 0, 0, 74}, // SpExt
    {190, SV, 0, 1, 0, 0, 75}, // TuneStart
    {192, SV, 0, 1, 0, 0, 76}, // Inkrement
    {194, SV, 0, 1, 0, 0, 77}, // Dekrement
    {196, SV, 0, 1, 0, 0, 78}, // Is_CState
    {198, SV, 0, 1, 0, 0, 79}, // Is_Off
    {200, SV, 0, 1, 0, 0, 80}, // Is_Man
    {202, SV, 0, 1, 0, 0, 81}, // Is_SpExt
    {204, SV, 0, 1, 0, 0, 82}, // Is_Fail
    {206, SV, 0, 1, 0, 0, 83}, // Is_Y1
    {208, SV, 0, 1, 0, 0, 84}, // Is_Y2
    {210, SV, 0, 1, 0, 0, 85}, // TuneState
    {212, SV, 0, 1, 0, 0, 86}, // MsgHeat
    {214, SV, 0, 1, 0, 0, 87}, // MsgCool
    {216, SV, 0, 1, 0, 0, 88}, // HmiHideTxtSp
    {220, FV | D1 | Lf, 0, LimContruSp, 0, 0, 89}, // Sp
    {224, FV | D1 | Lf | Chg, 0, LimContruYMan, ChgContruYMan, 0, 90}, // YMan
    {228, FV | D1, 0, FpVariable, 0, 0, 91}, // Is_Sp
    {232, FV | D1, 0, FpVariable, 0, 0, 92}, // Is_Pv
    {236, FV | D1, 0, FpVariable, 0, 0, 93}, // Is_YPid
    {240, FV | D1, 0, FpVariable, 0, 0, 94}, // Is_Xw
    {244, FV | D1, 0, FpVariable, 0, 0, 95}, // Is_YAna1
    {248, FV, 0, FpVariable, 0, 0, 96}, // Is_YAna2
    {252, FV, 0, FpVariable, 0, 0, 97}, // KpHeat
    {256, FV, 0, FpVariable, 0, 0, 98}, // TuHeat
    {260, FV, 0, FpVariable, 0, 0, 99}, // TgHeat
    {264, FV, 0, FpVariable, 0, 0, 100}, // VmaxHeat
    {268, FV, 0, FpVariable, 0, 0, 101}, // KpCool
    {272, FV, 0, FpVariable, 0, 0, 102}, // TuCool
    {276, FV, 0, FpVariable, 0, 0, 103}, // TgCool
    {280, FV, 0, FpVariable, 0, 0, 104}, // VmaxCool
    {284, FV, 0, FpVariable, 0, 0, 105}, // YProp
    {288, FV, 0, FpVariable, 0, 0, 106}, // YInte
    {292, FV, 0, FpVariable, 0, 0, 107}, // YDiff
};
constexpr BlockPinDescriptor contruInputs[] = {
    {296, BI, 108}, // Off
    {300, BI, 109}, // Man
    {304, BI, 110}, // SpInt
    {308, BI, 111}, // PvFail
    {312, BI, 112}, // SpFail
    {316, BI, 113}, // YpFail
    {320, FI, 114}, // Pv
    {324, FI, 115}, // SpExt
    {328, FI, 116}, // Yp
    {332, FI, 117}, // Level
};
constexpr BlockPinDescriptor contruOutputs[] = {
    {336, BO, 118}, // Y1
    {337, BO, 119}, // Y2
    {338, BO, 120}, // Off
    {339, BO, 121}, // Man
    {340, BO, 122}, // SpInt
    {341, BO, 123}, // Fail
    {344, FO, 124}, // YPid
    {348, FO, 125}, // YAna1
    {352, FO, 126}, // YAna2
    {356, FO, 127}, // SpEff
    {360, FO, 128}, // XwEff
};
constexpr BlockValueDescriptor plantParameters[] = {
    {16, EP | Chg, 10, 0, ChgPlantMotor, 0, 129}, // Motor
    {20, FP | D1 | Chg, 0, Fp0_999_9, ChgPlantTotT, 0, 130}, // TotT
    {24, FP | D1 | Chg, 0, FpPm999_9, ChgPlantKp1, 0, 131}, // kp1
    {28, FP | D1 | Chg, 0, Fp1_999_9, ChgPlantTu1, 0, 132}, // tu1
    {32, FP | D1 | Lf | Chg, 0, LimPlantTg1, ChgPlantTg1, 0, 133}, // tg1
    {36, FP | D1 | Chg | Vis, 0, FpM99999_999_9, ChgPlantKp2, VisPlantIfMotor, 134}, // kp2
    {40, FP | D1 | Chg | Vis, 0, Fp1_999_9, ChgPlantTu2, VisPlantIfMotor, 135}, // tu2
    {44, FP | D1 | Lf | Chg | Vis, 0, LimPlantTg2, ChgPlantTg2, VisPlantIfMotor, 136}, // tg2
    {48, FP | D1, 0, FpPm999_9, 0, 0, 137}, // Offs
    {52, FP | D1 | Chg | Vis, 0, Fp1_999_9, ChgPlantTm, VisPlantIfNotMotor, 138}, // Tm
};
constexpr BlockValueDescriptor plantVariables[] = {
    {56, SV, 0, 1, 0, 0, 139}, // Reset
    {60, FV, 0, FpVariable, 0, 0, 140}, // Yeff1
    {64, FV, 0, FpVariable, 0, 0, 141}, // Yeff2
    {68, FV, 0, FpVariable, 0, 0, 142}, // X11
    {72, FV, 0, FpVariable, 0, 0, 143}, // X12
    {76, FV, 0, FpVariable, 0, 0, 144}, // X21
    {80, FV, 0, FpVariable, 0, 0, 145}, // X22
    {84, FV, 0, FpVariable, 0, 0, 146}, // Yp
    {88, FV, 0, FpVariable, 0, 0, 147}, // Xeff
    {92, FV, 0, FpVariable, 0, 0, 148}, // Pv
};
constexpr BlockPinDescriptor plantInputs[] = {
    {96, BI, 149}, // y1
    {100, BI, 150}, // y2
    {104, BI, 151}, // Res
    {108, FI, 152}, // Av1
    {112, FI, 153}, // Av2
    {116, FI, 154}, // DisY
    {120, FI, 155}, // DisX
};
constexpr BlockPinDescriptor plantOutputs[] = {
    {124, FO, 156}, // Pv
    {128, FO, 157}, // Yp
};
constexpr BlockValueDescriptor pwmParameters[] = {
    {16, FP | D3 | Chg, 0, Fp0_999, ChgPwmTp1, 0, 158}, // Tp1
};
constexpr BlockValueDescriptor pwmVariables[] = {
    {20, SV, 0, 1, 0, 0, 159}, // Y1
};
constexpr BlockPinDescriptor pwmInputs[] = {
    {24, BI, 160}, // Res
    {28, FI, 161}, // Y
};
constexpr BlockPinDescriptor pwmOutputs[] = {
    {32, BO, 162}, // Y1
};
constexpr BlockValueDescriptor fastPwmParameters[] = {
    {16, FP | D3 | Chg, 0, Fp0_999, ChgFastPwmTp1, 0, 163}, // Tp1
    {20, FP | D3 | Chg, 0, Fp0_999, ChgFastPwmTp2, 0, 164}, // Tp2
    {24, FP | D3 | Chg, 0, Fp0_999, ChgFastPwmTp3, 0, 165}, // Tp3
    {28, FP | D3 | Chg, 0, Fp0_999, ChgFastPwmTp4, 0, 166}, // Tp4
};
constexpr BlockPinDescriptor fastPwmInputs[] = {
    {32, BI, 167}, // Res1
    {36, BI, 168}, // Res2
    {40, BI, 169}, // Res3
    {44, BI, 170}, // Res4
    {48, FI, 171}, // Y1
    {52, FI, 172}, // Y2
    {56, FI, 173}, // Y3
    {60, FI, 174}, // Y4
};
constexpr BlockValueDescriptor contru2Parameters[] = {
    {16, EP | Chg, 12, 0, ChgContru2Cfunc, 0, 176}, // Cfunc
    {18, EP, 11, 0, 0, 0, 177}, // Cact
    {20, EP, 0, 0, 0, 0, 178}, // CType
    {22, EP, 1, 0, 0, 0, 179}, // Cfail
    {24, EP, 9, 0, 0, 0, 180}, // Dp
    {26, EP, 7, 0, 0, 0, 181}, // StartUp
    {28, EP, 8, 0, 0, 0, 182}, // SpTrack
    {30, EP, 6, 0, 0, 0, 183}, // SpExtMode
    {32, EP, 2, 0, 0, 0, 184}, // Covc
    {34, EP, 3, 0, 0, 0, 185}, // PiPMode
    {36, EP, 5, 0, 0, 0, 186}, // GadapMode
    {38, EP | Vis, 4, 0, 0, VisContru2Reserve, 187}, // Reserve
    {40, FP | D3 | Chg | Vis, 0, Fp0_999999, ChgContru2Para, VisContru2Hyst, 188}, // Hyst
    {44, FP | D1 | Chg | Vis, 0, Fp1_999999, ChgContru2TMot, VisContru2Tmotor, 189}, // TMot
    {48, FP | D1 | Chg | Vis, 0, Fp0_999, ChgContru2TpMin, VisContru2Tmotor, 190}, // TpMin
    {52, FP | D1 | Lf, 0, LimContru2Ymin, 0, 0, 191}, // Ymin
    {56, FP | D1 | Lf, 0, LimContru2Ymax, 0, 0, 192}, // Ymax
    {60, FP | D1 | Lf | Chg | Vis, 0, LimContru2Y0, ChgContru2Para, VisContru2IfIsStep, 193}, // Y0
    {64, FP | D1, 0, FpPm100, 0, 0, 194}, // Y2
    {68, FP | D1 | Lf | Vis, 0, LimContru2YmLim, 0, VisContru2YmLim, 195}, // YmLim
    {72, FP | D1 | Vis, 0, Fp0_999999, 0, VisContru2YmXwMax, 196}, // YmXwMax
    {76, FP | D3, 0, Fp0_999999, 0, 0, 197}, // Range
    {80, SP, 0, 0, 0, 0, 198}, // PvUnit
    {144, FP | D3 | Chg, 0, Fp1_9999, ChgContru2Set1, 0, 200}, // Pb1
    {148, FP | D3 | Chg | Vis, 0, Fp1_9999, ChgContru2Set1, VisContru2IfNot3Pkt, 201}, // Pb2
    {152, FP | D1 | Off | Chg, 0, Fp1_999999, ChgContru2Set1, 0, 202}, // Tn1
    {156, FP | D1 | Off | Chg | Vis, 0, Fp1_999999, ChgContru2Set1, VisContru2IfNot3Pkt, 203}, // Tn2
    {160, FP | D1 | Off | Chg, 0, Fp1_999999, ChgContru2Set1, 0, 204}, // Td1
    {164, FP | D1 | Off | Chg | Vis, 0, Fp1_999999, ChgContru2Set1, VisContru2IfNot3Pkt, 205}, // Td2
    {168, FP | D1 | Chg, 0, Fp1_20, ChgContru2Para, 0, 206}, // Vd1
    {172, FP | D1 | Chg | Vis, 0, Fp1_20, ChgContru2Para, VisContru2IfNot3Pkt, 207}, // Vd2
    {176, FP | D1 | Chg | Vis, 0, Fp0_4_999, ChgContru2Para, VisContru2TpHeat, 208}, // Tp1
    {180, FP | D1 | Chg | Vis, 0, Fp0_4_999, ChgContru2Para, VisContru2TpCool, 209}, // Tp2
    {184, FP | D3, 0, Fp0_999, 0, 0, 210}, // NzP
    {188, FP | D3, 0, Fp0_999, 0, 0, 211}, // NzM
    {192, FP | D2 | Chg, 0, Fp0_1, ChgContru2Para, 0, 212}, // Fw_P
    {196, FP | D2 | Chg, 0, Fp0_1, ChgContru2FwD, 0, 213}, // Fw_D
    {200, FP | D3, 0, FpSetpoint, 0, 0, 215}, // SpLow
    {204, FP | D3, 0, FpSetpoint, 0, 0, 216}, // SpHigh
    {208, FP | D3 | Lf | Chg, 0, LimContru2SpUser, ChgContru2SpUser, 0, 217}, // SpUser
    {212, FP | D3, 0, FpSetpoint, 0, 0, 218}, // Sp2
    {216, FP | D3 | Off, 0, Fp0_999999, 0, 0, 219}, // RtPos
    {220, FP | D3 | Off, 0, Fp0_999999, 0, 0, 220}, // RtNeg
    {224, FP | D3 | Off, 0, Fp0_999999, 0, 0, 221}, // RtSp2
    {228, FP | D1 | Vis, 0, Fp0_100, 0, VisContru2IfNotStartUp, 222}, // StrtY
    {232, FP | D3 | Vis, 0, FpSetpoint, 0, VisContru2IfNotStartUp, 223}, // StrtSp
    {236, FP | D1 | Vis, 0, Fp0_999999, 0, VisContru2IfNotStartUp, 224}, // StrtTime
    {240, FP | D3, 0, FpSetpoint, 0, 0, 225}, // BoostOffs
    {244, FP | D1, 0, Fp0_999999, 0, 0, 226}, // BoostTime
    {248, FP | D1 | Off, 0, Fp0_999999, 0, 0, 227}, // CutbTime
    {252, FP | D3 | Vis, 0, FpSetpoint, 0, VisContru2RatioOffs, 229}, // RatioOffs
    {256, FP | D3 | Vis, 0, FpRatio, 0, VisContru2RatioStFac, 230}, // RatioStFac
    {260, FP | D3 | Vis, 0, FpSetpoint, 0, VisContru2Fac3Komp, 231}, // Fac3Komp
    {264, FP | D3 | Vis, 0, FpSetpoint, 0, VisContru2FacMean, 232}, // FacMean
    {268, FP | D3 | Vis, 0, Fp0_999999, 0, VisContru2GadapHyst, 234}, // GadapHyst
    {272, FP | D3 | Vis, 0, FpSetpoint, 0, VisContru2GadapTrig1, 235}, // GadapTrig1
    {276, FP | D3 | Vis, 0, FpSetpoint, 0, VisContru2GadapTrig2, 236}, // GadapTrig2
    {280, FP | D3 | Vis, 0, FpSetpoint, 0, VisContru2GadapTrig3, 237}, // GadapTrig3
    {284, FP | D3 | Chg | Vis, 0, Fp1_9999, ChgContru2Set2, VisContru2Sets + 0, 238}, // Pb1_2
    {288, FP | D3 | Chg | Vis, 0, Fp1_9999, ChgContru2Set2, VisContru2Sets + 1, 239}, // Pb2_2
    {292, FP | D1 | Off | Chg | Vis, 0, Fp1_999999, ChgContru2Set2, VisContru2Sets + 2, 240}, // Tn1_2
    {296, FP | D1 | Off | Chg | Vis, 0, Fp1_999999, ChgContru2Set2, VisContru2Sets + 3, 241}, // Tn2_2
    {300, FP | D1 | Off | Chg | Vis, 0, Fp1_999999, ChgContru2Set2, VisContru2Sets + 4, 242}, // Td1_2
    {304, FP | D1 | Off | Chg | Vis, 0, Fp1_999999, ChgContru2Set2, VisContru2Sets + 5, 243}, // Td2_2
    {308, FP | D3 | Chg | Vis, 0, Fp1_9999, ChgContru2Set3, VisContru2Sets + 6, 244}, // Pb1_3
    {312, FP | D3 | Chg | Vis, 0, Fp1_9999, ChgContru2Set3, VisContru2Sets + 7, 245}, // Pb2_3
    {316, FP | D1 | Off | Chg | Vis, 0, Fp1_999999, ChgContru2Set3, VisContru2Sets + 8, 246}, // Tn1_3
    {320, FP | D1 | Off | Chg | Vis, 0, Fp1_999999, ChgContru2Set3, VisContru2Sets + 9, 247}, // Tn2_3
    {324, FP | D1 | Off | Chg | Vis, 0, Fp1_999999, ChgContru2Set3, VisContru2Sets + 10, 248}, // Td1_3
    {328, FP | D1 | Off | Chg | Vis, 0, Fp1_999999, ChgContru2Set3, VisContru2Sets + 11, 249}, // Td2_3
    {332, FP | D3 | Chg | Vis, 0, Fp1_9999, ChgContru2Set4, VisContru2Sets + 12, 250}, // Pb1_4
    {336, FP | D3 | Chg | Vis, 0, Fp1_9999, ChgContru2Set4, VisContru2Sets + 13, 251}, // Pb2_4
    {340, FP | D1 | Off | Chg | Vis, 0, Fp1_999999, ChgContru2Set4, VisContru2Sets + 14, 252}, // Tn1_4
    {344, FP | D1 | Off | Chg | Vis, 0, Fp1_999999, ChgContru2Set4, VisContru2Sets + 15, 253}, // Tn2_4
    {348, FP | D1 | Off | Chg | Vis, 0, Fp1_999999, ChgContru2Set4, VisContru2Sets + 16, 254}, // Td1_4
    {352, FP | D1 | Off | Chg | Vis, 0, Fp1_999999, ChgContru2Set4, VisContru2Sets + 17, 255}, // Td2_4
};
constexpr BlockValueDescriptor contru2Variables[] = {
    {356, SV, 0, 1, 0, 0, 256}, // Off
    {358, SV, 0, 1, 0, 0, 257}, // Man
    {360, SV, 0, 1, 0, 0, 258}, // ManY2
    {362, SV, 0, 1, 0, 0, 259}, // ManExt
    {364, SV, 0, 1, 0, 0, 260}, // SpExt
    {366, SV, 0, 1, 0, 0, 261}, // Sp2
    {368, SV, 0, 1, 0, 0, 262}, // SpBoost
    {370, SV, 0, 1, 0, 0, 263}, // SpRtStart
    {372, SV, 0, 1, 0, 0, 264}, // SpRtStop
    {374, SV, 0, 1, 0, 0, 265}, // SpRtOff
    {376, SV, 0, 1, 0, 0, 266}, // SpTrack
    {378, SV, 0, 1, 0, 0, 267}, // PiP
    {380, SV, 0, 1, 0, 0, 268}, // TuneStart
    {382, SV, 0, 1, 0, 0, 269}, // ParNo
    {384, SV, 0, 1, 0, 0, 270}, // Inkrement
    {386, SV, 0, 1, 0, 0, 271}, // Dekrement
    {388, SV, 0, 1, 0, 0, 272}, // Is_CState
    {390, SV, 0, 1, 0, 0, 273}, // Is_Off
    {392, SV, 0, 1, 0, 0, 274}, // Is_Man
    {394, SV, 0, 1, 0, 0, 275}, // Is_ManY2
    {396, SV, 0, 1, 0, 0, 276}, // Is_ManExt
    {398, SV, 0, 1, 0, 0, 277}, // Is_SpExt
    {400, SV, 0, 1, 0, 0, 278}, // Is_Sp2
    {402, SV, 0, 1, 0, 0, 279}, // Is_SpRate
    {404, SV, 0, 1, 0, 0, 280}, // Is_Fail
    {406, SV, 0, 1, 0, 0, 281}, // Is_Y1
    {408, SV, 0, 1, 0, 0, 282}, // Is_Y2
    {410, SV, 0, 1, 0, 0, 283}, // TuneState
    {412, SV, 0, 1, 0, 0, 284}, // MsgHeat
    {414, SV, 0, 1, 0, 0, 285}, // MsgCool
    {416, SV, 0, 1, 0, 0, 286}, // HmiHideTxtSp
    {420, FV | D1 | Lf, 0, LimContru2Sp, 0, 0, 287}, // Sp
    {424, FV | D1 | Lf | Chg, 0, LimContru2YMan, ChgContru2YMan, 0, 288}, // YMan
    {428, FV | D1, 0, FpVariable, 0, 0, 289}, // Is_Sp
    {432, FV | D1, 0, FpVariable, 0, 0, 290}, // Is_Pv
    {436, FV | D1, 0, FpVariable, 0, 0, 291}, // Is_YPid
    {440, FV | D1, 0, FpVariable, 0, 0, 292}, // Is_Xw
    {444, FV | D1, 0, FpVariable, 0, 0, 293}, // Is_YAna1
    {448, FV, 0, FpVariable, 0, 0, 294}, // Is_YAna2
    {452, FV, 0, FpVariable, 0, 0, 295}, // Is_SpTarg
    {456, FV, 0, FpVariable, 0, 0, 296}, // KpHeat
    {460, FV, 0, FpVariable, 0, 0, 297}, // TuHeat
    {464, FV, 0, FpVariable, 0, 0, 298}, // TgHeat
    {468, FV, 0, FpVariable, 0, 0, 299}, // VmaxHeat
    {472, FV, 0, FpVariable, 0, 0, 300}, // KpCool
    {476, FV, 0, FpVariable, 0, 0, 301}, // TuCool
    {480, FV, 0, FpVariable, 0, 0, 302}, // TgCool
    {484, FV, 0, FpVariable, 0, 0, 303}, // VmaxCool
    {488, FV, 0, FpVariable, 0, 0, 304}, // YProp
    {492, FV, 0, FpVariable, 0, 0, 305}, // YInte
    {496, FV, 0, FpVariable, 0, 0, 306}, // YDiff
};
constexpr BlockPinDescriptor contru2Inputs[] = {
    {500, BI, 307}, // Off
    {504, BI, 308}, // Man
    {508, BI, 309}, // ManY2
    {512, BI, 310}, // ManExt
    {516, BI, 311}, // SpInt
    {520, BI, 312}, // Sp2
    {524, BI, 313}, // Boost
    {528, BI, 314}, // RtStart
    {532, BI, 315}, // RtStop
    {536, BI, 316}, // RtOff
    {540, BI, 317}, // SpTrack
    {544, BI, 318}, // PvFail
    {548, BI, 319}, // SpFail
    {552, BI, 320}, // YpFail
    {556, BI, 321}, // dOvcP
    {560, BI, 322}, // dOvcM
    {564, BI, 323}, // PiP
    {568, FI, 324}, // Pv1
    {572, FI, 325}, // Pv2
    {576, FI, 326}, // Pv3
    {580, FI, 327}, // SpExt
    {584, FI, 328}, // SpTarg
    {588, FI, 329}, // Yp
    {592, FI, 330}, // Yext
    {596, FI, 331}, // OvcP
    {600, FI, 332}, // OvcM
    {604, FI, 333}, // ParNo
    {608, FI, 334}, // Level
};
constexpr BlockPinDescriptor contru2Outputs[] = {
    {612, BO, 335}, // Y1
    {613, BO, 336}, // Y2
    {614, BO, 337}, // Off
    {615, BO, 338}, // Man
    {616, BO, 339}, // ManY2
    {617, BO, 340}, // ManExt
    {618, BO, 341}, // SpInt
    {619, BO, 342}, // Sp2
    {620, BO, 343}, // Fail
    {624, FO, 344}, // YPid
    {628, FO, 345}, // YAna1
    {632, FO, 346}, // YAna2
    {636, FO, 347}, // SpEff
    {640, FO, 348}, // XwEff
    {644, FO, 349}, // XEff
    {648, FO, 350}, // SpTarg
    {652, FO, 351}, // ParNo
};

// Default images span each parameter block; the declared image lengths are
// the sums of the parameter sizes (PLANTTUTG's ends two bytes into Tm).
#define CONTRU_UNIT "\xc2\xb0" "C"
constexpr ContruParameters contruDefaults = {
    0, 0, 1, {}, 500, 500, 24, 24, 6, 6, 4, 4, 10, 10,
    0, 0, 1, 1, 2, 60, 0.1f,
    0, 100, 0, 1000, 0, 1000, 0,
    CONTRU_UNIT,
};
constexpr Contru2Parameters contru2Defaults = {
    0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
    2, 60, 0.1f, 0, 100, 0, 0, 10, 10, 1000,
    CONTRU_UNIT,
    500, 500, 24, 24, 6, 6, 4, 4, 10, 10, 0, 0, 1, 1,
    0, 1000, 0, 0, BlockOffValue, BlockOffValue, BlockOffValue, 20, 95, 10,
    30, 10, BlockOffValue,
    0, 1, 1, 0.5f,
    0.5f, {1, 2, 3},
    {{500, 500, 24, 24, 6, 6}, {500, 500, 24, 24, 6, 6}, {500, 500, 24, 24, 6, 6}},
};
constexpr PlantParameters plantDefaults = {0, {}, 0, 10, 30, 600, 10, 30, 600, 20, 60};
constexpr float pwmDefaults[] = {10};
constexpr float fastPwmDefaults[] = {10, 10, 10, 10};
static_assert(sizeof(ContruParameters) == 168 && sizeof(Contru2Parameters) == 340 && sizeof(PlantParameters) == 40);

void noRequest(void *, BlockRequest *) {}

const BlockTypeEntry types[] = {
    {contruInit, contruCycle, noRequest, contruParameters, contruVariables, contruInputs, contruOutputs, &contruDefaults,
     ContruType, 28, 36, 10, 11, sizeof(ContruInstance), 166},
    {plantInit, plantCycle, noRequest, plantParameters, plantVariables, plantInputs, plantOutputs, &plantDefaults,
     PlantTuTgType, 10, 10, 7, 2, sizeof(PlantInstance), 38},
    {pwmInit, pwmCycle, noRequest, pwmParameters, pwmVariables, pwmInputs, pwmOutputs, pwmDefaults, PwmType, 1,
     1, 2, 1, sizeof(PwmInstance), 4},
    {fastPwmInit, fastPwmCycle, noRequest, fastPwmParameters, nullptr, fastPwmInputs, nullptr, fastPwmDefaults,
     FastPwmType, 4, 0, 8, 0, sizeof(FastPwmInstance), 16},
    {contru2Init, contru2Cycle, noRequest, contru2Parameters, contru2Variables, contru2Inputs, contru2Outputs,
     &contru2Defaults, Contru2Type, 76, 51, 28, 17, sizeof(Contru2Instance), 340},
};

const BlockLimitTable limits = {contruLimitFunctions, contruOnChangeFunctions, contruVisibilityFunctions,
                                shortPairs, longPairs, floatPairs, nullptr};
const BlockEnumTable enums = {enumStarts, enumItems};

} // namespace

BLOCK_LIBRARY_ADDRESSES
BLOCK_LIBRARY_TABLES(types, limits, enums)
