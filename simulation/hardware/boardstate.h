#pragma once
// The board's state kept in memory: two LEDs, four relays, two digital
// groups of six points, four front keys, the display brightness and the card
// table. Both hardware layers (Hardware and BoardIo1) keep one of these;
// nothing here touches the PC.

#include "blockabi.h" // HwCardInfo

struct BoardState {
    static constexpr int Groups = 2;
    static constexpr int Points = 6;
    static constexpr int Keys = 4;
    static constexpr int Relays = 4;
    static constexpr int Leds = 2;
    static constexpr int Slots = 5;

    int brightness;
    int keys[Keys];
    int digitalConfig[Groups][Points];
    int digitalLevel[Groups][Points];
    int relays[Relays];
    int leds[Leds];
    HwCardInfo cards[Slots];

    BoardState()
    {
        init();
        resetCards();
    }

    // What hwInit restores; the card table is not part of it.
    void init()
    {
        brightness = -1;
        for (int &k : keys)
            k = 0;
        for (int g = 0; g < Groups; ++g)
            for (int p = 0; p < Points; ++p) {
                digitalConfig[g][p] = 0;
                digitalLevel[g][p] = -1;
            }
        for (int &r : relays)
            r = -1;
        for (int &l : leds)
            l = -1;
    }

    void resetCards()
    {
        static const HwCardInfo table[Slots] = {
            {1, 31200000, 8150, 1, {}}, {2, 31200000, 8151, 1, {}}, {6, 31201001, 8152, 1, {}},
            {6, 44601001, 8153, 1, {}}, {4, 44605001, 8154, 1, {}},
        };
        for (int s = 0; s < Slots; ++s)
            cards[s] = table[s];
    }

    static bool validPoint(int group, int index) { return group >= 0 && group < Groups && index >= 0 && index < Points; }

    int setLed(int index, int value)
    {
        if (index < 0 || index >= Leds)
            return -1;
        leds[index] = value != 0;
        return 0;
    }
    int setDisplayBrightness(int percent)
    {
        const int p = percent < 0 ? 0 : percent > 100 ? 100 : percent;
        if (p != brightness)
            brightness = p;
        return 0;
    }
    int setRelais(int index, int value)
    {
        if (index < 0 || index >= Relays)
            return -1;
        relays[index] = value != 0;
        return 0;
    }
    int setDigitalIsOutput(int group, int index, int value)
    {
        if (!validPoint(group, index))
            return -1;
        digitalConfig[group][index] = value;
        return 0;
    }
    int setDigital(int group, int index, int value)
    {
        if (!validPoint(group, index) || digitalConfig[group][index] == 0)
            return -1;
        digitalLevel[group][index] = value != 0;
        return 0;
    }
    int getDigital(int group, int index) const
    {
        if (!validPoint(group, index))
            return -1;
        return digitalConfig[group][index] == 1 ? -1 : 0;
    }
    int getKey(int index) const
    {
        if (index < 0 || index >= Keys)
            return -1;
        return keys[index];
    }
    // A null record is refused rather than followed.
    int readCardInfo(int slot, HwCardInfo *info) const
    {
        if (slot < 0 || slot >= Slots || !info)
            return -1;
        *info = cards[slot];
        return 0;
    }
};
