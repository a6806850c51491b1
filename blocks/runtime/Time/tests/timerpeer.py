#!/usr/bin/python3
"""The calendar timers' scenarios with their expected outputs, from Python's
zoneinfo for Europe/Berlin: for every step the instant (seconds since 1970),
the inputs, and the expected z1, end and weekday (0 = Sunday)."""
import datetime as dt
import json
import sys
from zoneinfo import ZoneInfo

BERLIN = ZoneInfo('Europe/Berlin')


def at(y, mo, d, h=0, mi=0, s=0):
    return int(dt.datetime(y, mo, d, h, mi, s, tzinfo=BERLIN).timestamp())


def weekday(t):
    return (dt.datetime.fromtimestamp(t, BERLIN).weekday() + 1) % 7


def step(t, z1, end=None, disabl=0, reset=0, start=0):
    return {'t': t, 'z1': z1, 'end': end, 'weekday': weekday(t), 'disabl': disabl, 'reset': reset, 'start': start}


def window_steps(days, on_days, hour=8):
    """Checkpoints around a one-hour window at hour:00 on each day."""
    steps = []
    for day in days:
        on = day in on_days
        for (h, m, s), inside in (((hour - 1, 59, 59), 0), ((hour, 0, 0), 1), ((hour, 30, 0), 1),
                                  ((hour, 59, 59), 1), ((hour + 1, 0, 0), 0), ((12, 0, 0), 0)):
            steps.append(step(at(day.year, day.month, day.day, h, m, s), int(on and inside)))
    return steps


def days(first, count):
    return [first + dt.timedelta(days=i) for i in range(count)]


def scenarios():
    out = []
    # TIMER parameters: Func1 Func2 TS_Mo TS_D TS_H TS_Mi TE_D TE_H TE_Mi
    spring = days(dt.date(2024, 3, 29), 5)
    autumn = days(dt.date(2024, 10, 25), 5)
    out.append({'name': 'daily 08:00 across the spring switch', 'type': 67,
                'parameters': [0, 0, 0, 0, 8, 0, 0, 1, 0], 'steps': window_steps(spring, spring)})
    out.append({'name': 'daily 08:00 across the autumn switch', 'type': 67,
                'parameters': [0, 0, 0, 0, 8, 0, 0, 1, 0], 'steps': window_steps(autumn, autumn)})
    weekend = days(dt.date(2024, 6, 6), 6)  # Thursday .. Tuesday
    workdays = [d for d in weekend if d.weekday() < 5]
    out.append({'name': 'Mo_Fr over a weekend', 'type': 67,
                'parameters': [0, 1, 0, 0, 8, 0, 0, 1, 0], 'steps': window_steps(weekend, workdays)})
    saturday = dt.date(2024, 6, 8)
    out.append({'name': 'Mo_Fr first computed on a Saturday', 'type': 67,
                'parameters': [0, 1, 0, 0, 8, 0, 0, 1, 0],
                'steps': window_steps(days(saturday, 3), [dt.date(2024, 6, 10)])})
    out.append({'name': 'Mo_Sa over a weekend', 'type': 67,
                'parameters': [0, 2, 0, 0, 8, 0, 0, 1, 0],
                'steps': window_steps(weekend, [d for d in weekend if d.weekday() < 6])})
    week = days(dt.date(2024, 6, 5), 9)  # Wednesday .. next Thursday
    out.append({'name': 'weekly', 'type': 67, 'parameters': [0, 3, 0, 0, 8, 0, 0, 1, 0],
                'steps': window_steps(week, [week[0], week[7]])})
    once = [step(at(2024, 6, 5, 7, 59), 0), step(at(2024, 6, 5, 8, 30), 1), step(at(2024, 6, 5, 9, 30), 0),
            step(at(2024, 6, 5, 10, 0), 0), step(at(2024, 6, 6, 8, 30), 0),
            # the clock steps back into the window: state 0 first, then on again
            step(at(2024, 6, 5, 8, 45), 0), step(at(2024, 6, 5, 8, 45, 1), 1), step(at(2024, 6, 5, 9, 0), 0),
            step(at(2024, 6, 5, 9, 30), 0)]
    out.append({'name': 'Einmal with a clock step back', 'type': 67,
                'parameters': [1, 0, 0, 0, 8, 0, 0, 1, 0], 'steps': once})
    leap = [step(at(2025, 2, 10, 12), 0), step(at(2025, 2, 28, 8, 30), 0), step(at(2025, 3, 1, 7, 59, 59), 0),
            step(at(2025, 3, 1, 8), 1), step(at(2025, 3, 1, 8, 59, 59), 1), step(at(2025, 3, 1, 9), 0),
            step(at(2025, 3, 2, 8, 30), 0)]
    out.append({'name': '29 February 2025 rolls to 1 March', 'type': 67,
                'parameters': [1, 0, 2, 29, 8, 0, 0, 1, 0], 'steps': leap})
    disabled = [step(at(2024, 6, 5, 7, 0), 0, disabl=1), step(at(2024, 6, 5, 8, 10), 0, disabl=1),
                step(at(2024, 6, 5, 8, 20), 1), step(at(2024, 6, 5, 8, 30), 0, disabl=1),
                step(at(2024, 6, 5, 9, 30), 0), step(at(2024, 6, 6, 8, 5), 1)]
    out.append({'name': 'disabl holds z1 at 0', 'type': 67,
                'parameters': [0, 0, 0, 0, 8, 0, 0, 1, 0], 'steps': disabled})
    # TIME2 parameters: TS_D TS_H TS_Mi TE_D TE_H TE_Mi
    t0 = at(2024, 3, 31, 1, 59)
    out.append({'name': 'TIME2 delay 0, one minute', 'type': 70, 'parameters': [0, 0, 0, 0, 0, 1],
                # a start held at 1 through the end needs a new rising edge
                'steps': [step(t0, 0, 1), step(t0 + 1, 0, 0, start=1), step(t0 + 2, 1, 0, start=1),
                          step(t0 + 61, 1, 0, start=1), step(t0 + 62, 0, 1, start=1), step(t0 + 63, 0, 1, start=1),
                          step(t0 + 64, 0, 1), step(t0 + 65, 0, 0, start=1), step(t0 + 66, 1, 0, start=1)]})
    out.append({'name': 'TIME2 one minute delay, one minute on', 'type': 70, 'parameters': [0, 0, 1, 0, 0, 1],
                'steps': [step(t0, 0, 1), step(t0 + 1, 0, 0, start=1), step(t0 + 60, 0, 0),
                          step(t0 + 61, 1, 0), step(t0 + 120, 1, 0), step(t0 + 121, 0, 1)]})
    out.append({'name': 'TIME2 reset during a run', 'type': 70, 'parameters': [0, 0, 0, 0, 0, 1],
                'steps': [step(t0, 0, 1), step(t0 + 1, 0, 0, start=1), step(t0 + 2, 1, 0, start=1),
                          step(t0 + 10, 0, 1, reset=1, start=1), step(t0 + 11, 0, 1, start=1),
                          step(t0 + 12, 0, 0, start=1), step(t0 + 13, 1, 0, start=1)]})
    return out


if __name__ == '__main__':
    json.dump(scenarios(), sys.stdout)
