#pragma once
// The library's limit, on-change and visibility functions. They only read
// and flag parameters: the blocks' cycles act on the flags.

#include "blockabi.h"

// Indices the descriptors name.
enum ContruLimitIndex : std::uint16_t {
    LimPlantTg1, LimPlantTg2,
    LimContruYmin, LimContruYmax, LimContruY0, LimContruSpUser, LimContruSp, LimContruYMan,
    LimContru2Ymin, LimContru2Ymax, LimContru2Y0, LimContru2YmLim, LimContru2SpUser, LimContru2Sp, LimContru2YMan,
    LimCount
};

enum ContruOnChangeIndex : std::uint16_t {
    ChgContruCfunc, ChgContruPara, ChgContruFwD, ChgContruTMot, ChgContruTpMin, ChgContruSpUser, ChgContruYMan,
    ChgContru2Cfunc, ChgContru2Set1, ChgContru2Set2, ChgContru2Set3, ChgContru2Set4, ChgContru2Para,
    ChgContru2FwD, ChgContru2TMot, ChgContru2TpMin, ChgContru2SpUser, ChgContru2YMan,
    ChgPlantMotor, ChgPlantTotT, ChgPlantKp1, ChgPlantTu1, ChgPlantTg1, ChgPlantKp2, ChgPlantTu2, ChgPlantTg2,
    ChgPlantTm,
    ChgPwmTp1,
    ChgFastPwmTp1, ChgFastPwmTp2, ChgFastPwmTp3, ChgFastPwmTp4,
    ChgCount
};

enum ContruVisibilityIndex : std::uint16_t {
    VisContruIfNot3Pkt, VisContruTpHeat, VisContruTpCool, VisContruHyst, VisContruTmotor, VisContruIfIsStep,
    VisContru2Reserve, VisContru2IfNot3Pkt, VisContru2TpHeat, VisContru2TpCool, VisContru2Hyst, VisContru2Tmotor,
    VisContru2IfIsStep, VisContru2YmLim, VisContru2YmXwMax, VisContru2IfNotStartUp, VisContru2RatioOffs,
    VisContru2RatioStFac, VisContru2Fac3Komp, VisContru2FacMean, VisContru2GadapHyst, VisContru2GadapTrig1,
    VisContru2GadapTrig2, VisContru2GadapTrig3,
    VisContru2Sets, // 18 functions: sets 2..4, each Pb1, Pb2, Tn1, Tn2, Td1, Td2
    VisPlantIfMotor = VisContru2Sets + 18, VisPlantIfNotMotor,
    VisCount
};

extern const BlockLimitFunction contruLimitFunctions[LimCount];
extern const BlockOnChangeFunction contruOnChangeFunctions[ChgCount];
extern const BlockVisibilityFunction contruVisibilityFunctions[VisCount];

// Cfunc as the controllers use it: 1 three-point, 2 step, anything else two-point.
inline int contruCfunc(std::int16_t cfunc) { return cfunc == 1 || cfunc == 2 ? cfunc : 0; }
