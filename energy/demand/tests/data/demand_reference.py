#!/usr/bin/python3
# The redraws of a started demand monitor, computed on their own from what the demand service
# delivers. Reads scenarios from standard input:
#   S P AVE ALERTCOUNT FPGRAPH TARGET BOUND37 BOUND2     a new scenario (the monitor just started)
#   A START FINISH POSSTART POSFINISH                    alarms 1, 2, ... in order (enabled)
#   M minute value | R seconds | Q prediction            a delivered value
#   V                                                    a redraw
# and prints one line per redraw:
#   alerts N any A active 0101 final i:p:alerting ... line x:y ... pc N adj N shed S rem TEXT
import sys

HUGE = 1e200


def whole(v):
    return int(v)


def fmt(v):
    return "%.17g" % v


class Monitor:
    def __init__(self, fields):
        self.P, self.ave, self.alert_mode, self.fpg = (int(x) for x in fields[:4])
        self.target = float(fields[4])
        self.bound37, self.bound2 = int(fields[5]), int(fields[6])
        self.alarms = []
        self.h = [0.0] + [-1.0] * 60
        self.slot37 = -1.0
        self.slot2 = -1.0
        self.prediction = -1.0
        self.remaining = 0
        self.alerts = 0

    def add_alarm(self, fields):
        start, finish, pos_start, pos_finish = float(fields[0]), float(fields[1]), int(fields[2]), int(fields[3])
        sv = whole(self.target * start / 100 + 0.5)
        fv = whole(self.target * finish / 100 + 0.5)
        self.alarms.append((sv, fv, pos_start, pos_finish))

    def line(self, a, m):
        sv, fv = self.alarms[a][0], self.alarms[a][1]
        return sv + (fv - sv) / self.P * m

    def computed(self):
        return self.alarms[:1] if self.alert_mode else self.alarms

    def adjust(self):
        fv1 = self.alarms[0][1]
        adj = 0.0 if self.remaining <= 0 else (self.prediction - fv1) * (self.P * 60.0) / self.remaining
        return (whole(adj + 0.5), 1) if adj > 0 else (whole(0.5 - adj), 0)

    def deliver(self, kind, fields):
        v = float(fields[-1])
        stored = v if v < 1e100 else -1.0
        if kind == "M":
            self.h[int(fields[0])] = stored
        elif kind == "R":
            self.slot37 = v  # the remaining-time slot keeps the value as delivered
            self.remaining = whole(stored)
        elif kind == "Q":
            self.slot2 = stored
            self.prediction = stored

    def redraw(self):
        P = self.P
        self.alerts = 0
        self.prediction = -1.0
        self.remaining = 0
        if self.bound37:
            self.remaining = whole(self.slot37) if self.slot37 < HUGE else (P + 1) * 60
        if self.bound2 and self.slot2 < HUGE:
            self.prediction = float(whole(self.slot2))
        sv1, fv1, ps1, pf1 = self.alarms[0]
        final = []
        pos = -1
        for i in range(P + 1):
            h = self.h[i]
            if h < 0:
                continue
            pos = i
            if not (ps1 <= i < pf1):
                continue
            p = -1.0
            back = self.h[i - self.ave + 1] if self.ave <= i else -1.0
            # A minute without a value gives no prediction.
            if self.ave > 1 and self.ave <= i and 0 <= back < HUGE:
                p = h + (h - back) / (self.ave - 1) * (P - i)
            alerting = 0
            if self.alert_mode and (p > fv1 or h > self.line(0, i)):
                alerting = 1
                self.alerts += 1
            if self.fpg and p >= 0:
                final.append("%d:%s:%d" % (i, fmt(p), alerting))
        line = ["%d:%s" % (pos, fmt(self.h[pos]))]
        if self.prediction > 0:
            line.append("%d:%s" % (P, fmt(self.prediction)))
        active = ""
        any_alarm = 0
        for a, (sv, fv, ps, pf) in enumerate(self.alarms):
            on = 0
            if not self.alert_mode and ps <= pos < pf:
                if fv < self.prediction:
                    on = 1
                if self.h[pos] > self.line(a, pos):
                    on = 1
            any_alarm |= on
            active += str(on)
        pc = whole(self.prediction + 0.5)
        if self.prediction >= 0 or self.remaining > 0:
            adj, shed = self.adjust()
        else:
            adj, shed = -1, 0
        if self.bound37:
            self.remaining = whole(self.slot37) if 0 <= self.slot37 < HUGE else (P - pos) * 60
            rem = "%.2d:%.2d" % (self.remaining // 60, self.remaining % 60)
        else:
            rem = "%.2d" % (P - pos)
        print("alerts %d any %d active %s final %s line %s pc %d adj %d shed %d rem %s" %
              (self.alerts, any_alarm, active, " ".join(final), " ".join(line), pc, adj, shed, rem))


monitor = None
for text in sys.stdin:
    f = text.split()
    if not f:
        continue
    if f[0] == "S":
        monitor = Monitor(f[1:])
    elif f[0] == "A":
        monitor.add_alarm(f[1:])
    elif f[0] == "V":
        monitor.redraw()
    else:
        monitor.deliver(f[0], f[1:])
