"""The golden model's one-eye calculation: a job as the engine holds it
(Job) and calculate(), which gives its figures and calculation log."""
import math

from modeloptics import (
    KSTD, addatangle, addprisms, combine, compfront, cosd, cylmer, decentprismof, defaultbase,
    f2, findedge, h2, h2p, idiv, ip, pdtodec, prismthick, rnd, sag, sind, stdpower, tf,
    transpose, vectorangle)


FRAMES = ("Plastic", "Metal", "Supra", "Rimless", "Thick Supra", "Thick Rimless",
          "Plastic Cold", "Plastic Safety", "Metal Safety")
EDGES = {"Metal": 80, "Supra": 180, "Thick Supra": 220, "Plastic Cold": 80,
         "Plastic Safety": 180, "Metal Safety": 180}


class Job:
    """One eye as the engine holds it; only the fields the model needs."""

    def __init__(self, **kw):
        self.eye = 0
        self.sph = self.cyl = self.axis = self.add = 0
        self.farpd = self.nearpd = 0
        self.ht = 0
        self.htdir = "0"
        self.form = "1"
        self.index = 1498
        self.frame = "Plastic"
        self.A = self.B = self.ED = self.DBL = 0
        self.circle = 0          # a traced round shape of this radius, or 0 for the box
        self.traced = False
        self.prism = self.prismbase = 0
        self.hprism = self.vprism = 0
        self.hpdir = self.vpdir = ""
        self.reqfront = -9999
        self.reqcent = self.reqedge = 0
        self.allowance = 0
        self.__dict__.update(kw)


def calculate(j):
    log = []
    r = {}
    eye = j.eye
    # Shape: angle (whole degrees, 0..359) -> radius.
    if j.circle:
        radius = {a: j.circle for a in range(360)}
    else:
        A = j.A if j.A <= 100 else idiv(j.A, 100)
        B = j.B if j.B <= 100 else idiv(j.B, 100)
        ED = j.ED if j.ED <= 100 else idiv(j.ED, 100)
        radius = {}
        halfa, halfb = A * 50.0, B * 50.0
        h = ED * 50.0 if ED != 0 else A * 50.0 + 50.0
        for i in range(360):
            ang = (i * 360 + 360) / 360.0
            c, s = cosd(ang), sind(ang)
            rr = h
            if h * c > halfa:
                rr = halfa / c
            if h * c < -halfa:
                rr = -halfa / c
            if h * s > halfb:
                rr = halfb / s
            if h * s < -halfb:
                rr = -halfb / s
            radius[int(ang) % 360] = rnd(rr)

    def rad(a):
        return radius[int(round(a)) % 360]

    log.append("Full calculation Shape points to consider = 360")
    workprism = j.form in "23"
    asph = 100
    if workprism:
        log.append("Work prism for decentration")
    log.append("Safety Allowance=" + h2(j.allowance))
    hpbase = vpbase = 0
    if j.hpdir == "IN":
        hpbase = 0 if eye == 0 else 180
    elif j.hpdir == "OUT":
        hpbase = 180 if eye == 0 else 0
    if j.vpdir == "DOWN":
        vpbase = 270
    elif j.vpdir == "UP":
        vpbase = 90
    if not j.circle:
        log.append("No radii - Make A/B/ED shape " + h2(j.A) + h2p(j.B) + h2p(j.ED))

    # Optical centre displacement.
    A, B, DBL = j.A, j.B, j.DBL
    framepd = rnd((A + DBL) / 50.0) * 50
    farpd, nearpd = j.farpd, j.nearpd
    pf = farpd if farpd != 0 else nearpd
    df = pdtodec(pf, framepd)
    dn = pdtodec(nearpd, framepd)
    decx = df
    if j.form in "2345":
        inset = nearpd
        if nearpd >= 1500:
            inset = dn - df
        decx += inset
    else:
        inset = 0
    if farpd == 0:
        farpd = nearpd
    if nearpd == 0:
        nearpd = farpd
    pv = farpd
    if j.form == "2":
        pv = nearpd if nearpd >= 1500 else inset + df
    hmove = pdtodec(pv, framepd)
    if j.htdir == "3":
        vmove = j.ht - idiv(B, 2)
    elif j.htdir == "4":
        vmove = idiv(B, 2) - j.ht
    elif j.htdir == "2":
        vmove = -j.ht
    else:
        vmove = j.ht
    log += ["", "Calculate Centre Displacement",
            "\tFrame PD" + h2(framepd) + " Far=" + h2(farpd) + " Near=" + h2(nearpd) +
            " ShapeA=" + h2(A) + " ShapeB=" + h2(B) + " ShapeDBL=" + h2(DBL),
            "\tHeight=" + h2(j.ht) + " " + j.htdir,
            "\tLens form=" + j.form,
            "\tPosition to consider. H= " + h2(hmove) + " V=" + h2(vmove)]
    reqx = hmove
    reqy = vmove
    deltanearx = hmove
    deltaneary = vmove
    if j.form == "2":
        deltafarx = deltanearx - inset
        deltafary = deltaneary + 400
        hmove -= 500
    log.append("\tCalculated Centre Displacement: H=" + h2(hmove) + " V=" + h2(vmove))
    r.update(framepd=framepd, inset=inset, hmove=hmove, vmove=vmove, Reqx=reqx, Reqy=reqy,
             Decx=decx, farpd=farpd, nearpd=nearpd)

    # Prescription forms.
    sphplus, cylplus, axisplus = transpose(j.sph, j.cyl, j.axis, "+")
    sphminus, cylminus, axisminus = transpose(j.sph, j.cyl, j.axis, "-")
    stdsph, factor = stdpower(sphplus, j.index)
    stdcyl, factor = stdpower(cylplus, j.index)
    stdaxis = axisplus
    log += ["", "Power calculation",
            "\tPower in standard index: Sph=" + h2p(stdsph) + " Cyl=" + h2p(stdcyl) +
            " Axis=" + str(stdaxis)]
    shapeaxis = 180 - stdaxis if eye == 1 else stdaxis
    r.update(Stdsph=stdsph, Stdcyl=stdcyl, StdAxis=stdaxis, ProdAxis=axisminus)

    # Prism thinning (executive and progressive).
    prismthin = 0
    if j.form in "34":
        pct = 65 if j.form == "4" else 0
        if 0 < sphminus + j.add:
            prismthin = rnd(j.add * pct / 100.0)
            if prismthin > 0:
                log.append("\tPrism thin=" + h2p(prismthin))
    r["prismthin"] = prismthin

    # Working prism.
    if j.prism != 0:
        calcprism, calcbase = j.prism, j.prismbase
    else:
        hw, vw = j.hpdir, j.vpdir
        calcprism, calcbase = combine(j.hprism, j.vprism, hw, vw, eye)
    log.append("\tCalculate Prism=" + h2p(calcprism) + " Base=" + ip(calcbase))
    # Decentration prism.
    decentprism = decentbase = 0
    if workprism:
        hdec = 0 - inset
        ocpos = 0
        vdec = ocpos - vmove
        segtop = ocpos + 0 + 0 - vdec
        sgocup = vdec
        sgocin = -inset
        decentprism, decentbase = decentprismof(hdec, vdec, sphplus, cylplus, axisplus, eye)
    else:
        vdec = 0
        ocpos = 0
        segtop = ocpos
        sgocup = 0
        sgocin = -inset
        hdec = 0
    if j.form in "45":
        hdec = 0 - inset
        vdec = 0
        decentprism, decentbase = decentprismof(hdec, 0, sphplus, cylplus, axisplus, eye)
    log.append("\tCalculate Decent by Prism =" + ip(0))
    r.update(OCpos=ocpos, segtoppos=segtop, SGOCUP=sgocup, SGOCIN=sgocin,
             decentprism=decentprism, decentprismbase=decentbase)
    if decentprism != 0:
        calcprism, calcbase = addprisms(eye, calcprism, calcbase, decentprism, decentbase, "A")
        log.append("\tAdding prism for decentration of " + h2(decentprism) + " @ " +
                   str(decentbase) + " gives prism of " + h2p(calcprism) + " @ " + str(calcbase))
    if prismthin < 0:
        calcprism, calcbase = addprisms(eye, calcprism, calcbase, -prismthin, 90, "A")
    elif prismthin > 0:
        calcprism, calcbase = addprisms(eye, calcprism, calcbase, prismthin, 270, "A")
    if prismthin != 0:
        log.append("\tAdding prism thin " + h2(prismthin) + " gives prism of " + h2(calcprism) +
                   " @ " + str(calcbase))
    calcprism, _ = stdpower(calcprism, j.index)
    prismradius = rad(calcbase)
    o = calcbase + 180
    if o > 360:
        o -= 360
    w = rnd((rad(o) + prismradius) / 100.0)
    prismcentsub = prismthick(rnd(calcprism), w, KSTD)
    if prismcentsub != 0:
        log.append("\tPrism in standard index = " + h2(calcprism))
        log.append("\tPrism radius = " + h2(prismradius) + " @ " + str(o))
    if eye == 1:
        calcbase = 180 - calcbase
        if calcbase < 0:
            calcbase += 360
        log.append("Considering Left eye so prism base = " + str(calcbase))

    # Front curve.
    front = defaultbase(stdsph, stdcyl, stdaxis)
    log.append("\tFront curve is " + h2(front))
    if j.reqfront != -9999 and abs(j.reqfront - front) <= 400:
        front = j.reqfront
        log.append("\tFront curve changed to requested front of " + h2(j.reqfront))
    r["front"] = front

    startpower = stdsph
    log.append("Full calculation")

    rimless = j.frame == "Rimless"
    n = 362 if rimless else 360
    S = {}  # per-point arrays, 1-based
    for key in ("subchange", "calcedge", "mincent", "calccent", "edgesub", "CalculatedMSU",
                "shaperadius", "calcradius", "catsubchange"):
        S[key] = [0] * 363
    cat = {"catcentsub": 0}

    def prismat(ang, d):
        rel = ang - calcbase + 180
        t = rnd(prismradius - cosd(rel) * d / 2.0)
        return prismthick(rnd(calcprism), rnd(t / 50.0), KSTD), rel

    def passonce(startpower):
        nonlocal_state = {}
        centsub = 0
        msu = 0
        msuangle = 0.0
        if j.reqedge != 0:
            log.append("Request edge =" + h2p(j.reqedge))
        if j.reqcent != 0:
            log.append("Request centre =" + ip(j.reqcent))
        F = 100
        log.append("Fullrim allowance =" + ip(0))
        A_ = j.allowance if j.allowance != 0 else 100
        log.append("Safety Allowance=" + h2(A_))
        if rimless:
            log.append("Rimless")
        fullrim = j.frame in ("Plastic", "Metal")
        log.append("Full rim=" + tf(fullrim))
        catdia = 7000
        H = 100
        if j.index < 1530:
            H = 200
            if startpower < -400:
                H = 150
            elif startpower < -300:
                H = 160
            elif startpower < -200:
                H = 170
            elif startpower < -100:
                H = 190
        log.append("Material Minimum Centre=" + h2(H))
        T = 220
        E = EDGES.get(j.frame, 80)
        if j.frame == "Thick Rimless":
            T = 250
        log.append("Edge for frame type " + j.frame + " = " + h2(E))
        if rimless or j.frame == "Thick Rimless":
            log.append("Rimless thickness =" + h2p(T))
        msulist = []
        kept = []
        last = {}
        for u in range(1, n + 1):
            extra = u > 360
            ang = float(u)
            if u == 361:
                ang = 15.0
            if u == 362:
                ang = 165.0
            rr = rad(ang)
            if extra:
                rr -= 150
            S["shaperadius"][u] = rr
            X = rnd(cosd(ang) * rr)
            Y = rnd(sind(ang) * rr)
            x = X - hmove
            y = Y - vmove
            diasag = 2 * rnd(math.sqrt(x * x + y * y))
            whole = idiv(diasag, 100) * 100
            if 1 <= diasag - whole <= 3:
                diasag = whole
            diamsu = diasag + 2 * A_
            if not extra and diamsu > msu:
                msu = diamsu
                msuangle = ang
                last["LongShapeRadius"] = rr
                msulist = ["\tRadius=" + h2p(rr) + " @ " + f2(ang) + " which is  X=" + h2p(X) +
                           " Y=" + h2p(Y),
                           "\tLens centre to be moved by X=" + h2p(hmove) + " V=" + h2p(vmove),
                           "\tAllowance=" + h2p(A_),
                           "\tMSU=" + h2(msu) + " Disp.X=" + h2(x) + " Disp.Y=" + h2(y)]
            S["calcradius"][u] = idiv(diasag, 2)
            pl = []
            wa = rnd(ang)
            power = cylmer(stdcyl, shapeaxis, wa) + startpower
            f1 = front
            pl.append("\tThinnest edge at " + str(wa))
            pl.append("\tPower here is " + h2(power) + " (Startpower= " + h2(startpower) +
                      ") F1=" + h2(front))
            if j.form == "4":
                va = vectorangle(x, y - 0)
                s = rnd(addatangle(rnd(va), j.add) * factor)
                f1 += s
                power += s
                pl.append("\tVari at angle " + f2(ang) + " Front adjusted so F1=" + h2(f1) +
                          " Power to " + h2(power))
            f2_ = power - f1
            prismsub, rel = prismat(ang, diasag)
            P = power
            if j.form == "4" and 0 <= power <= 100 and 0 <= ang <= 180:
                P = power + 25 if 30 <= ang <= 150 else power + 50
                if 60 <= ang <= 120:
                    P -= 25
            reqd = findedge(P, j.index)
            J = reqd
            K = reqd
            if j.index < 1530 and power <= 0:
                K = max(K, H)
            if reqd > 50:
                # prism saving, no per-lens settings
                if prismsub >= prismcentsub:
                    L = 0
                else:
                    b = prismcentsub - prismsub
                    if j.form != "4":
                        b = idiv(b, 2)
                    L = min(40, b)
                if reqd < L:
                    L = reqd - 10
                reqd -= L
                if reqd != J:
                    pl.append("\tOptimise Edge as subs to make thicker")
                    J = reqd

            def reqrule(comp, req):
                if req == 0 or (rimless and not extra):
                    return comp
                if req >= 0.75 * comp:
                    return req
                return rnd(0.75 * comp)
            reqd = reqrule(reqd, j.reqedge)
            if reqd != J:
                pl.append("\tOutside request for edge of " + h2p(j.reqedge))
            K = reqrule(K, j.reqcent)
            if j.index < 1530 and power <= 0:
                K = max(K, H)
            M = E
            if rimless:
                M = T if extra else 80
            if reqd < M:
                reqd = M
                pl.append("\tEdge set to frame edge" + h2p(M))
            if j.reqedge != 0 and j.reqedge >= reqd - 50 and (not rimless or extra):
                reqd = j.reqedge
                pl.append("\tSet to Asked Edge" + h2(reqd))
            if j.traced and fullrim:
                diasag -= F
            D = diasag
            # catalogue
            C = catdia
            cfront = sag(f1, C, KSTD, asph)
            cback = sag(f2_, C, KSTD, 100)
            cprism, _ = prismat(ang, C)
            S["catsubchange"][u] = cfront + cback + prismcentsub - cprism
            thiscatedge = findedge(P, j.index)
            thiscc = max(S["catsubchange"][u] + thiscatedge, K)
            if thiscc > cat["catcentsub"]:
                cat.update(catcentsub=thiscc, catedge=thiscatedge, Catf1=f1, Catf2=f2_,
                           CatAngle=ang, CatBase=calcbase, CatPrism=calcprism,
                           CatRadius=prismradius, CatMin=K)
            fs = sag(f1, D, KSTD, asph)
            bs = sag(f2_, D, KSTD, 100)
            prismsub, rel = prismat(ang, D)
            S["subchange"][u] = fs + bs + prismcentsub - prismsub
            S["CalculatedMSU"][u] = diamsu
            S["mincent"][u] = K
            S["calcedge"][u] = reqd
            S["edgesub"][u] = reqd
            c = S["subchange"][u] + reqd
            inc = 0
            if c < K:
                inc = K - c
                S["calcedge"][u] += inc
                c = K
            S["calccent"][u] = c
            if c > centsub:
                centsub = c
                pl.append("\tDia=" + h2(diamsu) + "@" + f2(ang))
                pl.append("\tRequired Edge = " + h2(reqd))
                if inc != 0:
                    pl.append("\tIncreased by " + h2(inc))
                pl.append("\tFront sag=" + h2(fs) + " F1=" + h2(f1) + " " + str(D))
                pl.append("\tBack sag=" + h2(bs) + " F2=" + h2(f2_) + " F2 is Power - F1")
                if prismsub != 0:
                    pl.append("\tPrism Sub=" + h2(prismsub) + " Relative Angle=" + f2(rel))
                    pl.append("\tPrism Centresub=" + h2(prismcentsub))
                pl.append("\tSubs change=" + h2(S["subchange"][u]) +
                          " is Front Sag + BackSag + Prism Centre - Prism Sub")
                pl.append("\tCentre=" + h2(centsub) + " @" + f2(ang) +
                          " is Subs change + Required Edge")
                kept = list(pl)
            last["power"] = power
        log.append("MSU calculation")
        log.extend(msulist)
        log.append("Centre calculation")
        log.extend(kept)
        return centsub, msu, msuangle, last

    i = 0
    lastc = 0
    while True:
        i += 1
        log += ["", "Pass " + str(i)]
        centsub, msu, msuangle, last = passonce(startpower)
        x = compfront(front, centsub, j.index, False)
        startpower = stdsph - rnd(x * 100 - front)
        log.append("\tFront=" + h2(front) + " Centre=" + h2(centsub) + " Ref.Index=" +
                   str(j.index) + " Start Power=" + h2(startpower))
        log.append("\tCompensated Front=" + f2(x) + " compensated for the lens thickness")
        diff = abs(centsub - lastc)
        if i > 1:
            log.append("Last centre=" + h2(lastc) + " This centre=" + h2(centsub) +
                       " Difference=" + h2(diff))
        lastc = centsub
        if (i > 1 and diff < 5) or (i > 5 and diff < 15) or i > 10:
            break

    # Final edges.
    E = S["edgesub"]
    thick, thin, thicka, thina = -999999, 999999, 0, 0
    for u in range(1, 361):
        E[u] = centsub - S["subchange"][u]
        if E[u] > thick:
            thick, thicka = E[u], u
        if E[u] < thin:
            thin, thina = E[u], u
    spare = thin - S["calcedge"][thina]
    for u in range(361, n + 1):
        E[u] = centsub - S["subchange"][u]
        if E[u] - S["calcedge"][u] < 40:
            spare = 0
    G = max(rnd(centsub * 0.25), 50)
    V = S["mincent"][thina]
    Av = 200
    if centsub < Av + 20 and thin < Av + 20:
        m = idiv(centsub + thin, 2)
        g = Av - m
        if Av < centsub:
            g = min(g, 30)
        if g > 5:
            spare = max(spare - g, 0)
            thin += g
            thick += g
            centsub += g
            for u in range(1, 361):
                E[u] += g
            log.append("Average Subs of " + h2(m) + " is below " + h2(Av) + ", increase by " +
                       h2(g))
    if 9 < spare < G:
        log.append("Adjust thickness by " + h2(spare))
        thin -= spare
        thick -= spare
        centsub -= spare
        if centsub < V:
            sf = V - centsub
            thin += sf
            thick += sf
            centsub += sf
            spare -= sf
        if abs(spare) > 9:
            for u in range(1, 361):
                E[u] -= spare
    thick = rnd(thick / 10.0) * 10
    thin = rnd(thin / 10.0) * 10
    centsub = rnd(centsub / 10.0) * 10
    log.append("Final Centre=" + h2(centsub) + " Thin Edge=" + h2(thin) + " Thick Edge=" +
               h2(thick))
    comp = compfront(front, centsub, j.index, False)
    curveb = rnd(stdsph - comp * 100)
    curvea = rnd(stdcyl * 1.0) + curveb
    catsubs = []
    rel = cat["CatAngle"] - cat["CatBase"] + 180
    for dia in range(55, 81):
        d = dia * 100
        fs = sag(cat["Catf1"], d, KSTD, asph)
        bs = sag(cat["Catf2"], d, KSTD, 100)
        t = rnd(cat["CatRadius"] - cosd(rel) * d / 2.0)
        pr = prismthick(cat["CatPrism"], rnd(t / 50.0), KSTD)
        catsubs.append(max(cat["catedge"] + fs + bs + prismcentsub - pr, cat["CatMin"]))

    better = 0
    if prismthin != 0:
        a, b = E[90], E[270]
        r90, r270 = rad(90), rad(270)

        def th(p, ang, radius):
            side = 90 if p < 0 else 270
            rb = rad(side)
            e = rnd(rb - cosd(ang + (180 if p < 0 else 0) - 90) * radius)
            return prismthick(abs(p), rnd(e / 50.0), KSTD)
        t0 = th(prismthin, 90, r90)
        b0 = th(prismthin, 270, r270)
        p = -400
        best, bestimb, prev = -1, 99990, 9999
        while abs(p) <= 400:
            imb = abs(th(p, 270, r270) + (b - a) + t0 - b0 - th(p, 90, r90))
            if imb < bestimb:
                best, bestimb = p, imb
            ba = abs(b - a)
            if imb <= ba / 2.0:
                step = 10
            elif imb > 2 * ba:
                step = 100
            elif imb > ba:
                step = 50
            else:
                step = 30
            if imb > prev:
                break
            prev = imb
            p += step
        better = best
    if eye == 1:
        calcbase = 180 - calcbase
        if calcbase < 0:
            calcbase += 360
        log.append("Considering Left eye so prism base = " + str(calcbase))

    r.update(centsub=centsub, thinedge=thin, thickedge=thick, thinedgeangle=thina,
             thickedgeangle=thicka, msu=msu, msuangle=msuangle, CurveA=curvea, CurveB=curveb,
             calcprism=calcprism, calcprismbase=calcbase, prismcentsub=prismcentsub,
             calcprismradius=prismradius, BetterPrismthin=better, passes=i,
             LongShapeRadius=last["LongShapeRadius"], edge90=E[90], edge270=E[270],
             cat55=catsubs[0], cat70=catsubs[15], cat80=catsubs[25])
    return r, log
