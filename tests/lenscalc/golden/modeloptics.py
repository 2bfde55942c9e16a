"""The golden model's plain rules: rounding and number texts as the
calculation writes them, cosines of degrees, and the optics routines (sags,
prisms, transposition, decentration, edges, progressive add shares) that
the one-eye calculation in modelcalc.py is built on.
"""
import math

KSTD = 1498


def rnd(x):
    """Round to the nearest integer, halves to even; 0 for a failed value."""
    if not math.isfinite(x):
        return 0
    return int(round(x))


def idiv(a, b):
    """Integer division truncating toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def h2(v):
    return "%.2f" % (v / 100.0)


def h2p(v):
    return ("%.2f" % (v / 100.0)).rjust(6)


def f2(x):
    return "%.2f" % x


def ip(v):
    return str(v).rjust(6)


def tf(b):
    return "TRUE" if b else "FALSE"


def cosd(a):
    return math.cos(a * math.pi / 180.0)


def sind(a):
    return math.sin(a * math.pi / 180.0)


# --- optics ---------------------------------------------------------------

def sag(P, D, n, a):
    if P == 0:
        return 0
    r = (n - 1000) / (P / 100.0)
    d = D / 100.0
    m = a / 100.0
    if a not in (100, 0):
        t = 1 - (d - 32) / 600.0 if P >= 350 else 1 - (d - 32) / 800.0
        m = (m + t) / 2
    q = r * r - m * d * d / 4
    s = 0.0 if q < 0 else math.sqrt(q)
    return rnd(((r - s) if P > 0 else (r + s)) * 100)


def cylmer(C, axis, w):
    return rnd(C * sind(w - axis) ** 2)


def prismthick(p, W, n):
    return rnd(p * 0.005 * W / (n / 1000.0 - 1))


def transpose(s, c, a, form):
    if c == 0:
        return s, c, a
    minus = form in "-MN"
    if (minus and c > 0) or (not minus and c < 0):
        s += c
        c = -c
        a += 90
        if a > 180:
            a -= 180
    return s, c, a


def baseangle(eye, H, V):
    h = 0 if abs(H) <= 2 else H
    v = 0 if abs(V) <= 2 else V
    if v == 0:
        g = 0 if h >= 0 else 180
    elif h == 0:
        g = 90 if v >= 0 else 270
    else:
        g = rnd(math.degrees(math.atan(v / h)))
        if g == 0 and h < 0:
            g = 180
        if g < 0:
            g += 180
        if g not in (0, 180) and v < 0:
            g += 180
    if eye == 1:
        g = 540 - g
        if g >= 360:
            g -= 360
    return rnd(g)


def decentprismof(x, y, S, C, axis, eye):
    th = math.radians(axis if eye == 1 else 180 - axis)
    X, Y, s, c = x / 10.0, y / 10.0, S / 100.0, C / 100.0
    k = Y * math.cos(th) + X * math.sin(th)
    H = c * math.sin(th) * k + s * X
    V = c * math.cos(th) * k + s * Y
    return rnd(math.sqrt(H * H + V * V)), baseangle(eye, H, V)


def split(eye, P, b):
    H = rnd(P * cosd(b))
    V = rnd(P * sind(b))
    if eye == 1:
        H = -H
    hw = "OUT" if H < 0 else "IN"
    vw = "DOWN" if V < 0 else "UP"
    return abs(H), abs(V), hw, vw


def combine(h, v, hw, vw, eye):
    if hw.upper() in ("OUT", "O"):
        h = -h
    if vw.upper() in ("DOWN", "D"):
        v = -v
    return rnd(math.sqrt(h * h + v * v)), baseangle(eye, h, v)


def addprisms(eye, P1, b1, P2, b2, op):
    if P2 == 0:
        return P1, b1
    if P1 == 0 and op in "+A":
        return P2, b2
    h1, v1, hw1, vw1 = split(eye, P1, b1)
    h2_, v2, hw2, vw2 = split(eye, P2, b2)
    h1 = -h1 if hw1 == "OUT" else h1
    v1 = -v1 if vw1 == "DOWN" else v1
    h2_ = -h2_ if hw2 == "OUT" else h2_
    v2 = -v2 if vw2 == "DOWN" else v2
    if op in "+A":
        h, v = h1 + h2_, v1 + v2
    else:
        h, v = h1 - h2_, v1 - v2
    return combine(abs(h), abs(v), "OUT" if h < 0 else "IN", "DOWN" if v < 0 else "UP", eye)


def stdpower(p, index):
    if index == 0:
        return p, 1.0
    f = 498.0 / (index - 1000)
    return rnd(p * f), f


def compfront(front, t, index, alt):
    F = front / 100.0
    if alt:
        return F / (1 - F * (t / 100.0 / 1000.0) / 1.498)
    return (front * 1000.0 / (1000 - front * t / (index * 10.0))) / 100.0


def defaultbase(sph, cyl, axis):
    s, _, _ = transpose(sph, cyl, axis, "-")
    if s > 1250:
        return s + 50
    for lim, base in ((1150, 1300), (1050, 1200), (925, 1100), (800, 1000), (700, 900),
                      (600, 800), (450, 700), (75, 600), (-200, 450), (-350, 400),
                      (-500, 300), (-600, 200)):
        if s >= lim:
            return base
    if s < -750:
        return 1
    return 150


def pdtodec(pd, framepd):
    if pd < 1500:
        return pd
    if pd > 4500:
        return idiv(framepd - pd, 2)
    return idiv(framepd - 2 * pd, 2)


def findedge(P, R):
    if P < -9900 or P > 9900:
        return 200
    if P <= -100:
        return 150 if R > 1530 else 200
    if P <= 25:
        return 180 if R > 1530 else 200
    for lim, e in ((50, 180), (75, 170), (100, 150), (125, 130), (175, 110), (250, 90),
                   (300, 70), (350, 50)):
        if P <= lim:
            return e
    return 30


ADDPC = [2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 15, 22, 35, 55, 70, 85, 95, 95, 85, 60, 35, 12, 5]


def addatangle(a, add):
    k = int(a / 15)
    p = ADDPC[23] if k == 0 else ADDPC[k - 1]
    q = ADDPC[0] if k == 24 else ADDPC[k]
    e = rnd(p + (a - 15 * k) / 15.0 * (q - p))
    return rnd(0.7 * e / 100.0 * add)


def vectorangle(x, y):
    if x == 0:
        return 90.0 if y >= 0 else 270.0
    if y == 0:
        return 0.0 if x > 0 else 180.0
    a = math.degrees(math.atan(y / x))
    if x < 0:
        return a + 180
    if a < 0:
        return a + 360
    return a
