#pragma once
// PWM steps its pulse channel once per block cycle; FASTPWM configures up
// to four channels for a fast tick and never steps them itself.

void pwmInit(void *instance);
void pwmCycle(void *instance);
void fastPwmInit(void *instance);
void fastPwmCycle(void *instance);
