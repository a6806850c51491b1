// The visibility functions, SYSTEM's, TANK's and the two transmitters'. TANK's read the
// hide flags of its geometry record; the transmitters' the parameters that
// decide which of their settings apply.

#include "blocksextra.h"
#include "extrafunctions.h"

namespace extra {

namespace {

const TankGeometry &geometry(void *p) { return static_cast<TankInstance *>(p)->geometry; }

template <int Flag>
void tankHideDimension(void *p, char *hidden)
{
    *hidden = geometry(p).hide[Flag] != 0;
}

void tankHideRefNumber(void *p, char *hidden) { *hidden = geometry(p).hideRefNumber != 0; }
void tankHideReserve(void *, char *hidden) { *hidden = 1; }

// Point k (1..32): its level and its volume row share the bit.
template <int Point>
void tankHidePoint(void *p, char *hidden)
{
    *hidden = (geometry(p).hiddenPoints >> (Point - 1)) & 1u;
}

const Qm71Instance &ph(void *p) { return *static_cast<Qm71Instance *>(p); }

void phHideTempInp(void *p, char *hidden) { *hidden = !connected(ph(p).temp); }
void phHideTempMan(void *p, char *hidden) { *hidden = ph(p).tempInp == 1; }
void phHideBufferSet(void *p, char *hidden) { *hidden = ph(p).calFunc == 2; }
void phHideCalType(void *p, char *hidden) { *hidden = ph(p).calFunc == 2; }
void phHideBuffer1(void *p, char *hidden) { *hidden = ph(p).calFunc == 2 || ph(p).bufferSet == 6; }
void phHideBuffer2(void *p, char *hidden)
{
    *hidden = ph(p).calFunc == 2 || ph(p).bufferSet == 6 || ph(p).calType == 1;
}
void hideAlways(void *, char *hidden) { *hidden = 1; }
void redoxHideBuffer(void *p, char *hidden) { *hidden = static_cast<Qm72Instance *>(p)->calib == 2; }

#define POINT(k) tankHidePoint<k>, tankHidePoint<k>

} // namespace

// 0..5 SYSTEM: brightness, zone, setting, date and time, addr0/mask0,
// addr1/mask1. 6..77 TANK: HT, T, Da, Hk, Dk, density, Ref_P_Number,
// Reserve, then the points' level and volume rows. 78..86 QM71_1: tempInp,
// tempMan, bufferSet, calType, buffer1Nom, buffer2Nom, isoCorr, Uis, PHis.
// 87 QM71_2: orpBuffer.
const BlockVisibilityFunction visibilityFunctions[VisibilityCount] = {
    systemHideAlways, systemHideAlways, systemHideAlways, systemHideAlways, systemHideAddress0, systemHideAddress1,
    tankHideDimension<0>, tankHideDimension<1>, tankHideDimension<2>, tankHideDimension<3>,
    tankHideDimension<4>, tankHideDimension<5>, tankHideRefNumber,    tankHideReserve,
    POINT(1),  POINT(2),  POINT(3),  POINT(4),  POINT(5),  POINT(6),  POINT(7),  POINT(8),
    POINT(9),  POINT(10), POINT(11), POINT(12), POINT(13), POINT(14), POINT(15), POINT(16),
    POINT(17), POINT(18), POINT(19), POINT(20), POINT(21), POINT(22), POINT(23), POINT(24),
    POINT(25), POINT(26), POINT(27), POINT(28), POINT(29), POINT(30), POINT(31), POINT(32),
    phHideTempInp, phHideTempMan, phHideBufferSet, phHideCalType, phHideBuffer1,
    phHideBuffer2, hideAlways,    hideAlways,      hideAlways,
    redoxHideBuffer,
};

} // namespace extra
