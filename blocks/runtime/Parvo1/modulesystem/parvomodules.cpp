/*
 * Answers for the couplers and modules by reading and writing their instance memory at fixed
 * offsets, so each function casts the untyped instance pointer to the struct its block type
 * implies. moduleInit runs first and gives a block its slot output, which carries its own number.
 * Later requests to the Ethernet coupler parse its address text again each time, so an edited
 * address takes effect without another init. The visibility and limit functions keep no state:
 * they compute their answer from the current parameters.
 */
#include "parvomodules.h"

#include "blockaddresstext.h"
#include "blockmessage.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace parvo {

// Adds 4 bytes per index to the channel's first float: channel 1, index 2 reads offset 56 + 8 =
// 64. Neither argument is range-checked.
float analogInFloat(const AnalogIn *b, int channel, int index)
{
    float v;
    std::memcpy(&v, reinterpret_cast<const char *>(b) + analogInFloats[channel] + 4 * index, 4);
    return v;
}

// The offset counts from the start of the instance, header included, so the first parameter is at
// 16.
std::int16_t analogInShort(const AnalogIn *b, int offset)
{
    std::int16_t v;
    std::memcpy(&v, reinterpret_cast<const char *>(b) + offset, 2);
    return v;
}

void moduleInit(void *p)
{
    BlockInstanceHeader *h = static_cast<BlockInstanceHeader *>(p);
    const float own = float(h->number);
    switch (h->typeId) {
    case RtuCouplerType: {
        RtuCoupler *b = static_cast<RtuCoupler *>(p);
        b->slot = own;
        b->serialPort = 0;
        // Takes the address as it stands now, so the parameters must hold their defaults before
        // init runs.
        b->addrCopy = b->addr;
        b->portIndex = -1;
        b->baud = 3;
        b->parity = 0;
        b->databits = 8;
        b->stopbits = 0;
        break;
    }
    case EthCouplerType: static_cast<EthCoupler *>(p)->slot = own; break;
    case VkbCouplerType: {
        VkbCoupler *b = static_cast<VkbCoupler *>(p);
        b->slot = own;
        b->portIndex = -1;
        break;
    }
    case DigitalInType: static_cast<DigitalIn *>(p)->slot = own; break;
    case RelayOutType: static_cast<RelayOut *>(p)->slot = own; break;
    case AnalogInType: static_cast<AnalogIn *>(p)->slot = own; break;
    case AnalogOutType: static_cast<AnalogOut *>(p)->slot = own; break;
    case PhType: static_cast<PhModule *>(p)->slot = own; break;
    default: break;
    }
}

namespace {

// One "%d" of the address text: optional blanks and sign, then digits.
// Saturates instead of overflowing; null when no number stands there.
const char *readNumber(const char *p, int *value)
{
    errno = 0;
    char *end = nullptr;
    const long v = std::strtol(p, &end, 10);
    if (end == p)
        return nullptr;
    *value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
    return end;
}

// Unsigned arithmetic lets a saturated part wrap instead of overflowing: INT_MAX and 1 give
// 0xffffff01, cut to 0xff01.
int word(int high, int low) { return int((unsigned(high) * 256u + unsigned(low)) & 0xffffu); }

} // namespace

void addressWords(const char *text, int words[2])
{
    int n[4] = {127, 0, 0, 0};
    // The parameter is a 64-byte cell; it need not be terminated.
    char copy[BlockStringSize + 1] = {};
    if (text)
        std::memcpy(copy, text, strnlen(text, BlockStringSize));
    const char *p = copy;
    // Stops at the first part that is missing or no number; parts already read stay. "10.1.2"
    // gives 10, 1, 2, 0 and so 0x0a01, 0x0200. Text behind the fourth part is ignored.
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (*p != '.')
                break;
            ++p;
        }
        int v;
        p = readNumber(p, &v);
        if (!p)
            break;
        n[i] = v;
    }
    words[0] = word(n[0], n[1]);
    words[1] = word(n[2], n[3]);
}

void checkAddressText(void *, const char *candidate, int *result)
{
    *result = candidate && blockAddressTextValid(candidate) ? 0 : 1;
}

void ethCouplerRequest(void *p, BlockRequest *r)
{
    EthCoupler *b = static_cast<EthCoupler *>(p);
    char address[BlockStringSize + 1] = {};
    std::memcpy(address, b->addr, strnlen(b->addr, BlockStringSize));
    switch (r->kind) {
    case BlockRequestRegister: msgPutShort(r->data, r->length, 1); break;
    case BlockRequestDescribe:
        msgPutAddressHeader(r, 320, 1, address, "ZK4402_0");
        msgPutNamedItem(r, 6, "");
        break;
    case BlockRequestConfigure: {
        int words[2];
        addressWords(address, words);
        msgPutShort(r->data, r->length, words[0]);
        msgPutShort(r->data, r->length, words[1]);
        break;
    }
    case BlockRequestStatus: {
        // The request's data is shared by a whole rack; this takes the coupler's one short, and
        // only 0 makes the block valid.
        const int item = msgGetShort(r->data, r->length);
        b->status = std::int16_t(item);
        b->valid = item == 0;
        break;
    }
    default: break;
    }
}

// ---- visibility ----

template <int Channel>
void hideAnalogInChannel(void *p, char *hidden)
{
    *hidden = analogInShort(static_cast<AnalogIn *>(p), analogInChannel[Channel]) == 0;
}
template void hideAnalogInChannel<0>(void *, char *);
template void hideAnalogInChannel<1>(void *, char *);
template void hideAnalogInChannel<2>(void *, char *);
template void hideAnalogInChannel<3>(void *, char *);

void hidePhChannel1(void *p, char *hidden) { *hidden = static_cast<PhModule *>(p)->enabled1 == 0; }

void hidePhOffset1(void *p, char *hidden)
{
    const PhModule *b = static_cast<PhModule *>(p);
    *hidden = !(b->enabled1 == 1 && b->correction1 == 1);
}

void hidePhTwoPoint1(void *p, char *hidden)
{
    const PhModule *b = static_cast<PhModule *>(p);
    *hidden = !(b->enabled1 == 1 && b->correction1 == 2);
}

void hidePhChannel2(void *p, char *hidden) { *hidden = static_cast<PhModule *>(p)->function2 == 0; }

// External temperature shows for function 3 alone, while the offset shows for every function but 0
// and the two-point values for neither 0 nor 3.
void hidePhExternal2(void *p, char *hidden) { *hidden = static_cast<PhModule *>(p)->function2 != 3; }

void hidePhOffset2(void *p, char *hidden)
{
    const PhModule *b = static_cast<PhModule *>(p);
    *hidden = !(b->function2 != 0 && b->correction2 == 1);
}

void hidePhTwoPoint2(void *p, char *hidden)
{
    const PhModule *b = static_cast<PhModule *>(p);
    *hidden = !(b->function2 != 0 && b->function2 != 3 && b->correction2 == 2);
}

// ---- the pH module's channel 2 ----

void phTemperatureLimits(void *p, float *min, float *max)
{
    // Both pairs are the same temperatures: -50 * 1.8 + 32 = -58 and 200 * 1.8 + 32 = 392.
    const bool fahrenheit = static_cast<PhModule *>(p)->unit2 == 1;
    *min = fahrenheit ? -58.0f : -50.0f;
    *max = fahrenheit ? 392.0f : 200.0f;
}

void phOffsetLimits(void *p, float *min, float *max)
{
    const bool fahrenheit = static_cast<PhModule *>(p)->unit2 == 1;
    *min = fahrenheit ? -148.0f : -100.0f;
    *max = fahrenheit ? 212.0f : 100.0f;
}

void phUnitChanged(void *p, const void *oldValue)
{
    // The instance already holds the new unit; only oldValue tells the previous one. Without the
    // equality test, writing the same unit twice would convert the values twice.
    PhModule *b = static_cast<PhModule *>(p);
    std::int16_t before;
    std::memcpy(&before, oldValue, sizeof before);
    if (before == b->unit2 || (b->unit2 != 0 && b->unit2 != 1))
        return;
    const bool toFahrenheit = b->unit2 == 1;
    // The filter time and band of channel 2 stay out of the list because they are not converted.
    for (float *v : {&b->externalTemp2, &b->offset2, &b->faultValue2, &b->fvMin2, &b->fvMax2, &b->pvMin2, &b->pvMax2})
        *v = toFahrenheit ? *v * 1.8f + 32.0f : (*v - 32.0f) * 5.0f / 9.0f;
}

} // namespace parvo
