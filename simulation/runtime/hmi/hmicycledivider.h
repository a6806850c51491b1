#pragma once

namespace HmiLib2 {

// Lets a screen do part of its work only every n-th display cycle: `tick`
// adds the step and is true whenever a whole period has gathered.
class HmiCycleDivider
{
public:
    HmiCycleDivider();
    ~HmiCycleDivider();
    HmiCycleDivider(const HmiCycleDivider &) = delete;
    HmiCycleDivider &operator=(const HmiCycleDivider &) = delete;

    void setStep(int step);
    void setPeriod(int period);
    bool tick();

private:
    struct Private;
    Private *d;
};

} // namespace HmiLib2
