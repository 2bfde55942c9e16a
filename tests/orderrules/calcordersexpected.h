// The figures of the fixture orders of calcorders.h, both eyes through the
// per-eye driver, as calcorders_test.cpp writes them: the results pair, what
// the driver settles in the order and its trace, and each eye's engine (job
// record, lists, calculation log, drawing settings and shapes). Long lists
// are given by the SHA-256 of their text.
//
// Taken from the driver as it calculated before its speed work, and kept so
// that no later change moves a figure by a digit. Not worked by hand: where
// a figure has to change, the reason goes beside the change.
#pragma once

#include "tests/orderrules/calcorders.h"

namespace brevanth::test {

// Holds the whole expected text of each fixture order and hands it out by enum value, so that the
// test can compare one string per order with the text its dump class builds. The run with supplied
// engines gives that text in a fixed sequence: both eyes, the pair, the settled order fields, the
// trace, then each engine with its two shapes. Whole strings are compared, so line order, field
// spelling and spacing count as much as the numbers. A field added to or moved in the test's lists
// must be added or moved in all four texts, and twice where both eyes or both engines write it.
inline const char* const kCalcOrder_singlevision = R"expected([right eye]
errorstr=
warnstr=
centstr=4.00
thinstr=0.80
thickstr=3.10
thinanglestr=164
thickanglestr=79
msustr=57.86
msuimagefilename=
xsectimagefilename=
SFInvencode=
SFManufname=
SFLensname=
SFManufcode=
nominal=600
actual=600
effactual=0
blankdia=0
curve1=-210
curve2=-210
knifesat=0
zerosat=0
stdcyldiff=0
BlankHpos=0
BlankVpos=0
ProductionAxis=0
WorkedInset=0
Vmove=0
Hmove=200
sgocin=0
sgocup=0
PD=3200
WorkPrism=0
WorkPrismAngle=0
HCLOC=0
OCAboveseg=0
SuggDecbyPrism=0
SuggPrismthin=0
Ringdia=0
Ringht=0
Ringsubs=0
Ringname=
Ringseq=
Ringtype=#0
SFInventorycode=
Reqx=200
Reqy=0
CalcAllowance=100
LongShapeRadius=2600
LongShapeAngle=164
CatResults=347 359 371 384 397 410 423 437 451 466 480 494 510 525 541 557 574 589 607 624 641 659 678 696 715 734 edge 30
Decentredinthedesign=false
DesignMSU=5786
MSUResults=sha256 871D2E858D7AC198 of 1722 characters
CribAxis=0
[left eye]
errorstr=
warnstr=
centstr=4.00
thinstr=0.80
thickstr=3.10
thinanglestr=164
thickanglestr=79
msustr=57.86
msuimagefilename=
xsectimagefilename=
SFInvencode=
SFManufname=
SFLensname=
SFManufcode=
nominal=600
actual=600
effactual=0
blankdia=0
curve1=-210
curve2=-210
knifesat=0
zerosat=0
stdcyldiff=0
BlankHpos=0
BlankVpos=0
ProductionAxis=0
WorkedInset=0
Vmove=0
Hmove=200
sgocin=0
sgocup=0
PD=3200
WorkPrism=0
WorkPrismAngle=180
HCLOC=0
OCAboveseg=0
SuggDecbyPrism=0
SuggPrismthin=0
Ringdia=0
Ringht=0
Ringsubs=0
Ringname=
Ringseq=
Ringtype=#0
SFInventorycode=
Reqx=200
Reqy=0
CalcAllowance=100
LongShapeRadius=2600
LongShapeAngle=164
CatResults=347 359 371 384 397 410 423 437 451 466 480 494 510 525 541 557 574 589 607 624 641 659 678 696 715 734 edge 30
Decentredinthedesign=false
DesignMSU=5786
MSUResults=sha256 871D2E858D7AC198 of 1722 characters
CribAxis=0
[pair]
WorkedtoDia=false
framea=50
frameb=30
shapesource=5
framedbl=18
rhtdircode=0
lhtdircode=0
rrefindex=1498
lrefindex=1498
rlensform=1
llensform=1
[trace]
a=5000
b=3000
dbl=0
ed=5200
fcirc=0
omacirc=0
edangle=16
longestradius=2600
longestradiusangle=16
upper=1500
lower=1500
nasal=2500
temporal=2500
maxradius=2600
maxradiusangle=1600
invalidradiifound=false
radiilist=sha256 28398D9752A25D52 of 4690 characters
xlist=sha256 2B665DDA5D0F100E of 4690 characters
ylist=sha256 217F2BCC05AD08E4 of 4690 characters
[right engine]
eyecode=0
sph=400
cyl=0
axis=0
add=0
nomdia=0
effdia=0
hprism=0
hpbase=0
vprism=0
vpbase=0
prismthinpercent=0
prismthin=0
prism=0
prismbase=0
Deltafarx=200
Deltafary=0
Deltanearx=200
Deltaneary=0
farpd=3200
nearpd=3200
ht=0
ocht=0
shapea=5000
shapeb=3000
shapeed=5200
shapedbl=1800
framepd=6800
refindex=1498
ochtdir=0
htdir=0
lensform=1
frametype=Plastic
corridor=
hpdir=
vpdir=
workprismfordecent=false
OCtobeondatum=false
BlockOffcentre=false
rotatingseg=false
worktodia=false
Prismthintobeappliedabove=0
Segsize=0
CalcSafetyAllowance=100
Mindiasag=0
FlexibleMaterial=false
sphminus=400
cylminus=0
axisminus=0
sphplus=400
cylplus=0
axisplus=0
Stdsph=400
Stdcyl=0
StdAxis=0
StdShapeAxis=0
ProdAxis=0
decentprism=0
decentprismbase=0
calcprism=0
calcprismbase=0
calcprismradius=2500
front=600
f1=600
f2=-210
power=390
startpower=390
exacta=-200
exactb=-200
CurveA=-210
CurveB=-210
frontsag=325
backsag=-112
prismsub=0
efffront=0
requestfront=-9999
requestcent=0
requestedge=0
Catf1=600
Catf2=-200
CatCalcPrism=0
CatCalcPrismBase=0
CatCalcPrismradius=2500
catcentsub=557
catdia=7000
catedge=30
thisCatCentSub=544
CatMinCentSub=30
thisCatEdge=30
reqdedge=80
centsub=400
prismcentsub=0
thickedge=310
thinedge=80
thickedgeangle=79
thinedgeangle=164
decentrationbyprism=0
msu=5786
calcmsu=5786
radius=2500
hmove=200
vmove=0
inset=0
x=2300
y=0
diasag=4600
diamsu=4800
CatAngle=1
blankpositionspecified=false
blankh=0
blankv=0
rotateup=0
segtoppos=0
OCpos=0
SGOCUP=0
SGOCIN=0
Hdecmove=0
Vdecmove=0
Asphpercent=100
pdstep=0.5
maxcentsubangle=164
msuangle=164
angle=360
errormessage=
subchange=sha256 DD81CD542E6872A4 of 1175 characters
calcedge=80*360 0*2
mincent=30*360 0*2
calccent=sha256 A1273885910D20FD of 1219 characters
catsubchange=514*360 0*2
blankknifedia=0*362
blankknifeedge=0*362
CalculatedMSU=sha256 871D2E858D7AC198 of 1722 characters
edgesub=sha256 0AC1C9750288CDA4 of 1177 characters
shaperadius=sha256 3D3763D30D342497 of 1408 characters
calcradius=sha256 ADBFBCB0D66A881A of 1722 characters
minknifedia=0
minknifeang=0
minknifeedge=0
zeroknifedia=0
Ellh=0
Ellw=0
BetterPrismthin=0
Minthkcderror=0
Minthkcdnotposs=false
Ovaledgeerror=false
Flakyedge=false
Increaseforknife=0
OvalIncrease=0
PrismDecentfudge=0
frontxyzdata=0,0,0*4736
backxyzdata=0,0,0*4736
CalcAllowance=100
LongShapeRadius=2600
Reqx=200
Reqy=0
Boxht=0
PDht=0
PDHtAng=0
Decx=200
Decy=0
TracedFrame=false
Fullrim=true
Fullrimallowance=0
Lenticular=false
Bowldia=0
carrier=0
Bowlfsag=0
Bowlrsag=0
Carriersag=0
Catsubs=347 359 371 384 397 410 423 437 451 466 480 494 510 525 541 557 574 589 607 624 641 659 678 696 715 734 edge 30
KeepOrigsubs=false
Revformula=false
Indexconversion=1
ShapePoints=360
UsingChart=false
ExternalCurvesProvided=false
ExternalPrismProvided=false
ExternalResultsProvided=false
RoundBlank=false
rxstep=0.12
debugsource=R_test_orderrules
warnlist=0 lines
errorlist=0 lines
debuglog=92 lines
  Full calculation Shape points to consider = 360
  Safety Allowance=1.00
  
  Calculate Centre Displacement
  	Frame PD68.00 Far=32.00 Near=32.00 ShapeA=50.00 ShapeB=30.00 ShapeDBL=18.00
  	Height=0.00 0
  	Lens form=1
  	Position to consider. H= 2.00 V=0.00
  	Calculated Centre Displacement: H=2.00 V=0.00
  
  Power calculation
  	Power in standard index: Sph=  4.00 Cyl=  0.00 Axis=0
  	Calculate Prism=  0.00 Base=     0
  	Calculate Decent by Prism =     0
  	Front curve found from file=-99.99 using power 4.00
  	Front curve is reset to 6.00
  Full calculation
  
  Pass 1
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=2.00
  Edge for frame type Plastic = 0.80
  MSU calculation
  	Radius= 26.00 @ 164.00 which is  X=-24.99 Y=  7.17
  	Lens centre to be moved by X=  2.00 V=  0.00
  	Allowance=  1.00
  	MSU=57.86 Disp.X=-26.99 Disp.Y=7.17
  Centre calculation
  	Thinnest edge at 164
  	Power here is 4.00 (Startpower= 4.00) F1=6.00
  	Edge set to frame edge  0.80
  	Dia=57.86@164.00
  	Required Edge = 0.80
  	Front sag=4.84 F1=6.00 5586
  	Back sag=-1.57 F2=-2.00 F2 is Power - F1
  	Subs change=3.27 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=4.07 @164.00 is Subs change + Required Edge
  	Front=6.00 Centre=4.07 Ref.Index=1498 Start Power=3.90
  	Compensated Front=6.10 compensated for the lens thickness
  
  Pass 2
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=2.00
  Edge for frame type Plastic = 0.80
  MSU calculation
  	Radius= 26.00 @ 164.00 which is  X=-24.99 Y=  7.17
  	Lens centre to be moved by X=  2.00 V=  0.00
  	Allowance=  1.00
  	MSU=57.86 Disp.X=-26.99 Disp.Y=7.17
  Centre calculation
  	Thinnest edge at 164
  	Power here is 3.90 (Startpower= 3.90) F1=6.00
  	Edge set to frame edge  0.80
  	Dia=57.86@164.00
  	Required Edge = 0.80
  	Front sag=4.84 F1=6.00 5586
  	Back sag=-1.65 F2=-2.10 F2 is Power - F1
  	Subs change=3.19 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=3.99 @164.00 is Subs change + Required Edge
  	Front=6.00 Centre=3.99 Ref.Index=1498 Start Power=3.90
  	Compensated Front=6.10 compensated for the lens thickness
  Last centre=4.07 This centre=3.99 Difference=0.08
  
  Pass 3
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=2.00
  Edge for frame type Plastic = 0.80
  MSU calculation
  	Radius= 26.00 @ 164.00 which is  X=-24.99 Y=  7.17
  	Lens centre to be moved by X=  2.00 V=  0.00
  	Allowance=  1.00
  	MSU=57.86 Disp.X=-26.99 Disp.Y=7.17
  Centre calculation
  	Thinnest edge at 164
  	Power here is 3.90 (Startpower= 3.90) F1=6.00
  	Edge set to frame edge  0.80
  	Dia=57.86@164.00
  	Required Edge = 0.80
  	Front sag=4.84 F1=6.00 5586
  	Back sag=-1.65 F2=-2.10 F2 is Power - F1
  	Subs change=3.19 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=3.99 @164.00 is Subs change + Required Edge
  	Front=6.00 Centre=3.99 Ref.Index=1498 Start Power=3.90
  	Compensated Front=6.10 compensated for the lens thickness
  Last centre=3.99 This centre=3.99 Difference=0.00
  Final Centre=4.00 Thin Edge=0.80 Thick Edge=3.10
DrawOval=false
DrawKnife=false
ConventionalEdge=false
DrawShapeCent=false
DrawPD=true
DrawPDht=false
DrawCribShape=false
ShowDims=true
Decx=0
Decy=0
corridor=0
[engine shape]
a=5000
b=3000
dbl=1800
ed=5200
fcirc=0
omacirc=0
edangle=16
longestradius=2600
longestradiusangle=16
upper=1500
lower=1500
nasal=2500
temporal=2500
maxradius=2600
maxradiusangle=1600
invalidradiifound=false
radiilist=sha256 28398D9752A25D52 of 4690 characters
xlist=sha256 2B665DDA5D0F100E of 4690 characters
ylist=sha256 217F2BCC05AD08E4 of 4690 characters
[crib shape]
a=0
b=0
dbl=0
ed=0
fcirc=0
omacirc=0
edangle=0
longestradius=0
longestradiusangle=0
upper=0
lower=0
nasal=0
temporal=0
maxradius=0
maxradiusangle=0
invalidradiifound=false
radiilist=0 items 
xlist=0 items 
ylist=0 items 
[left engine]
eyecode=1
sph=400
cyl=0
axis=180
add=0
nomdia=0
effdia=0
hprism=0
hpbase=0
vprism=0
vpbase=0
prismthinpercent=0
prismthin=0
prism=0
prismbase=0
Deltafarx=200
Deltafary=0
Deltanearx=200
Deltaneary=0
farpd=3200
nearpd=3200
ht=0
ocht=0
shapea=5000
shapeb=3000
shapeed=5200
shapedbl=1800
framepd=6800
refindex=1498
ochtdir=0
htdir=0
lensform=1
frametype=Plastic
corridor=
hpdir=
vpdir=
workprismfordecent=false
OCtobeondatum=false
BlockOffcentre=false
rotatingseg=false
worktodia=false
Prismthintobeappliedabove=0
Segsize=0
CalcSafetyAllowance=100
Mindiasag=0
FlexibleMaterial=false
sphminus=400
cylminus=0
axisminus=0
sphplus=400
cylplus=0
axisplus=0
Stdsph=400
Stdcyl=0
StdAxis=0
StdShapeAxis=180
ProdAxis=0
decentprism=0
decentprismbase=0
calcprism=0
calcprismbase=180
calcprismradius=2500
front=600
f1=600
f2=-210
power=390
startpower=390
exacta=-200
exactb=-200
CurveA=-210
CurveB=-210
frontsag=325
backsag=-112
prismsub=0
efffront=0
requestfront=-9999
requestcent=0
requestedge=0
Catf1=600
Catf2=-200
CatCalcPrism=0
CatCalcPrismBase=0
CatCalcPrismradius=2500
catcentsub=557
catdia=7000
catedge=30
thisCatCentSub=544
CatMinCentSub=30
thisCatEdge=30
reqdedge=80
centsub=400
prismcentsub=0
thickedge=310
thinedge=80
thickedgeangle=79
thinedgeangle=164
decentrationbyprism=0
msu=5786
calcmsu=5786
radius=2500
hmove=200
vmove=0
inset=0
x=2300
y=0
diasag=4600
diamsu=4800
CatAngle=1
blankpositionspecified=false
blankh=0
blankv=0
rotateup=0
segtoppos=0
OCpos=0
SGOCUP=0
SGOCIN=0
Hdecmove=0
Vdecmove=0
Asphpercent=100
pdstep=0.5
maxcentsubangle=164
msuangle=164
angle=360
errormessage=
subchange=sha256 DD81CD542E6872A4 of 1175 characters
calcedge=80*360 0*2
mincent=30*360 0*2
calccent=sha256 A1273885910D20FD of 1219 characters
catsubchange=514*360 0*2
blankknifedia=0*362
blankknifeedge=0*362
CalculatedMSU=sha256 871D2E858D7AC198 of 1722 characters
edgesub=sha256 0AC1C9750288CDA4 of 1177 characters
shaperadius=sha256 3D3763D30D342497 of 1408 characters
calcradius=sha256 ADBFBCB0D66A881A of 1722 characters
minknifedia=0
minknifeang=0
minknifeedge=0
zeroknifedia=0
Ellh=0
Ellw=0
BetterPrismthin=0
Minthkcderror=0
Minthkcdnotposs=false
Ovaledgeerror=false
Flakyedge=false
Increaseforknife=0
OvalIncrease=0
PrismDecentfudge=0
frontxyzdata=0,0,0*4736
backxyzdata=0,0,0*4736
CalcAllowance=100
LongShapeRadius=2600
Reqx=200
Reqy=0
Boxht=0
PDht=0
PDHtAng=0
Decx=200
Decy=0
TracedFrame=false
Fullrim=true
Fullrimallowance=0
Lenticular=false
Bowldia=0
carrier=0
Bowlfsag=0
Bowlrsag=0
Carriersag=0
Catsubs=347 359 371 384 397 410 423 437 451 466 480 494 510 525 541 557 574 589 607 624 641 659 678 696 715 734 edge 30
KeepOrigsubs=false
Revformula=false
Indexconversion=1
ShapePoints=360
UsingChart=false
ExternalCurvesProvided=false
ExternalPrismProvided=false
ExternalResultsProvided=false
RoundBlank=false
rxstep=0.12
debugsource=L_test_orderrules
warnlist=0 lines
errorlist=0 lines
debuglog=94 lines
  Full calculation Shape points to consider = 360
  Safety Allowance=1.00
  
  Calculate Centre Displacement
  	Frame PD68.00 Far=32.00 Near=32.00 ShapeA=50.00 ShapeB=30.00 ShapeDBL=18.00
  	Height=0.00 0
  	Lens form=1
  	Position to consider. H= 2.00 V=0.00
  	Calculated Centre Displacement: H=2.00 V=0.00
  
  Power calculation
  	Power in standard index: Sph=  4.00 Cyl=  0.00 Axis=0
  	Calculate Prism=  0.00 Base=   180
  	Calculate Decent by Prism =     0
  Considering Left eye so prism base = 0
  	Front curve found from file=-99.99 using power 4.00
  	Front curve is reset to 6.00
  Full calculation
  
  Pass 1
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=2.00
  Edge for frame type Plastic = 0.80
  MSU calculation
  	Radius= 26.00 @ 164.00 which is  X=-24.99 Y=  7.17
  	Lens centre to be moved by X=  2.00 V=  0.00
  	Allowance=  1.00
  	MSU=57.86 Disp.X=-26.99 Disp.Y=7.17
  Centre calculation
  	Thinnest edge at 164
  	Power here is 4.00 (Startpower= 4.00) F1=6.00
  	Edge set to frame edge  0.80
  	Dia=57.86@164.00
  	Required Edge = 0.80
  	Front sag=4.84 F1=6.00 5586
  	Back sag=-1.57 F2=-2.00 F2 is Power - F1
  	Subs change=3.27 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=4.07 @164.00 is Subs change + Required Edge
  	Front=6.00 Centre=4.07 Ref.Index=1498 Start Power=3.90
  	Compensated Front=6.10 compensated for the lens thickness
  
  Pass 2
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=2.00
  Edge for frame type Plastic = 0.80
  MSU calculation
  	Radius= 26.00 @ 164.00 which is  X=-24.99 Y=  7.17
  	Lens centre to be moved by X=  2.00 V=  0.00
  	Allowance=  1.00
  	MSU=57.86 Disp.X=-26.99 Disp.Y=7.17
  Centre calculation
  	Thinnest edge at 164
  	Power here is 3.90 (Startpower= 3.90) F1=6.00
  	Edge set to frame edge  0.80
  	Dia=57.86@164.00
  	Required Edge = 0.80
  	Front sag=4.84 F1=6.00 5586
  	Back sag=-1.65 F2=-2.10 F2 is Power - F1
  	Subs change=3.19 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=3.99 @164.00 is Subs change + Required Edge
  	Front=6.00 Centre=3.99 Ref.Index=1498 Start Power=3.90
  	Compensated Front=6.10 compensated for the lens thickness
  Last centre=4.07 This centre=3.99 Difference=0.08
  
  Pass 3
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=2.00
  Edge for frame type Plastic = 0.80
  MSU calculation
  	Radius= 26.00 @ 164.00 which is  X=-24.99 Y=  7.17
  	Lens centre to be moved by X=  2.00 V=  0.00
  	Allowance=  1.00
  	MSU=57.86 Disp.X=-26.99 Disp.Y=7.17
  Centre calculation
  	Thinnest edge at 164
  	Power here is 3.90 (Startpower= 3.90) F1=6.00
  	Edge set to frame edge  0.80
  	Dia=57.86@164.00
  	Required Edge = 0.80
  	Front sag=4.84 F1=6.00 5586
  	Back sag=-1.65 F2=-2.10 F2 is Power - F1
  	Subs change=3.19 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=3.99 @164.00 is Subs change + Required Edge
  	Front=6.00 Centre=3.99 Ref.Index=1498 Start Power=3.90
  	Compensated Front=6.10 compensated for the lens thickness
  Last centre=3.99 This centre=3.99 Difference=0.00
  Final Centre=4.00 Thin Edge=0.80 Thick Edge=3.10
  Considering Left eye so prism base = 180
DrawOval=false
DrawKnife=false
ConventionalEdge=false
DrawShapeCent=false
DrawPD=true
DrawPDht=false
DrawCribShape=false
ShowDims=true
Decx=0
Decy=0
corridor=0
[engine shape]
a=5000
b=3000
dbl=1800
ed=5200
fcirc=0
omacirc=0
edangle=16
longestradius=2600
longestradiusangle=16
upper=1500
lower=1500
nasal=2500
temporal=2500
maxradius=2600
maxradiusangle=1600
invalidradiifound=false
radiilist=sha256 28398D9752A25D52 of 4690 characters
xlist=sha256 2B665DDA5D0F100E of 4690 characters
ylist=sha256 217F2BCC05AD08E4 of 4690 characters
[crib shape]
a=0
b=0
dbl=0
ed=0
fcirc=0
omacirc=0
edangle=0
longestradius=0
longestradiusangle=0
upper=0
lower=0
nasal=0
temporal=0
maxradius=0
maxradiusangle=0
invalidradiifound=false
radiilist=0 items 
xlist=0 items 
ylist=0 items 
)expected";

inline const char* const kCalcOrder_minuscylinder = R"expected([right eye]
errorstr=
warnstr=
centstr=1.50
thinstr=2.60
thickstr=5.80
thinanglestr=69
thickanglestr=210
msustr=69.00
msuimagefilename=
xsectimagefilename=
SFInvencode=
SFManufname=
SFLensname=
SFManufcode=
nominal=300
actual=300
effactual=0
blankdia=0
curve1=-654
curve2=-799
knifesat=0
zerosat=0
stdcyldiff=145
BlankHpos=0
BlankVpos=0
ProductionAxis=15
WorkedInset=0
Vmove=300
Hmove=500
sgocin=0
sgocup=0
PD=3000
WorkPrism=0
WorkPrismAngle=0
HCLOC=0
OCAboveseg=0
SuggDecbyPrism=0
SuggPrismthin=0
Ringdia=0
Ringht=0
Ringsubs=0
Ringname=
Ringseq=
Ringtype=#0
SFInventorycode=
Reqx=500
Reqy=300
CalcAllowance=100
LongShapeRadius=2768
LongShapeAngle=208
CatResults=150*26 edge 150
Decentredinthedesign=false
DesignMSU=6900
MSUResults=sha256 5D8EA03536376276 of 1767 characters
CribAxis=0
[left eye]
errorstr=
warnstr=
centstr=1.50
thinstr=2.50
thickstr=5.70
thinanglestr=69
thickanglestr=212
msustr=69.00
msuimagefilename=
xsectimagefilename=
SFInvencode=
SFManufname=
SFLensname=
SFManufcode=
nominal=400
actual=400
effactual=0
blankdia=0
curve1=-734
curve2=-858
knifesat=0
zerosat=0
stdcyldiff=124
BlankHpos=0
BlankVpos=0
ProductionAxis=165
WorkedInset=0
Vmove=300
Hmove=500
sgocin=0
sgocup=0
PD=3000
WorkPrism=0
WorkPrismAngle=180
HCLOC=0
OCAboveseg=0
SuggDecbyPrism=0
SuggPrismthin=0
Ringdia=0
Ringht=0
Ringsubs=0
Ringname=
Ringseq=
Ringtype=#0
SFInventorycode=
Reqx=500
Reqy=300
CalcAllowance=100
LongShapeRadius=2768
LongShapeAngle=208
CatResults=150*26 edge 150
Decentredinthedesign=false
DesignMSU=6900
MSUResults=sha256 5D8EA03536376276 of 1767 characters
CribAxis=0
[pair]
WorkedtoDia=false
framea=52.00
frameb=38.00
shapesource=2
framedbl=18
rhtdircode=1
lhtdircode=1
rrefindex=1600
lrefindex=1600
rlensform=1
llensform=1
[trace]
a=5200
b=3800
dbl=0
ed=5536
fcirc=0
omacirc=0
edangle=28
longestradius=2768
longestradiusangle=28
upper=1900
lower=1900
nasal=2600
temporal=2600
maxradius=2768
maxradiusangle=2790
invalidradiifound=false
radiilist=sha256 D345FE69AF0BF952 of 5210 characters
xlist=sha256 70CC04F4C8557A9E of 5210 characters
ylist=sha256 379B5B707E5F5AAE of 5210 characters
[right engine]
eyecode=0
sph=-425
cyl=-175
axis=15
add=0
nomdia=0
effdia=0
hprism=0
hpbase=0
vprism=0
vpbase=0
prismthinpercent=0
prismthin=0
prism=0
prismbase=0
Deltafarx=500
Deltafary=300
Deltanearx=500
Deltaneary=300
farpd=3000
nearpd=3000
ht=300
ocht=0
shapea=5200
shapeb=3800
shapeed=5530
shapedbl=1800
framepd=7000
refindex=1600
ochtdir=0
htdir=1
lensform=1
frametype=Metal
corridor=
hpdir=
vpdir=
workprismfordecent=false
OCtobeondatum=false
BlockOffcentre=false
rotatingseg=false
worktodia=false
Prismthintobeappliedabove=0
Segsize=0
CalcSafetyAllowance=0
Mindiasag=0
FlexibleMaterial=false
sphminus=-425
cylminus=-175
axisminus=15
sphplus=-600
cylplus=175
axisplus=105
Stdsph=-498
Stdcyl=145
StdAxis=105
StdShapeAxis=105
ProdAxis=15
decentprism=0
decentprismbase=0
calcprism=0
calcprismbase=0
calcprismradius=2600
front=300
f1=300
f2=-664
power=-364
startpower=-499
exacta=-653
exactb=-798
CurveA=-654
CurveB=-799
frontsag=130
backsag=-292
prismsub=0
efffront=0
requestfront=-9999
requestcent=0
requestedge=0
Catf1=300
Catf2=-661
CatCalcPrism=0
CatCalcPrismBase=0
CatCalcPrismradius=2600
catcentsub=150
catdia=7000
catedge=150
thisCatCentSub=150
CatMinCentSub=150
thisCatEdge=150
reqdedge=150
centsub=150
prismcentsub=0
thickedge=580
thinedge=260
thickedgeangle=210
thinedgeangle=69
decentrationbyprism=0
msu=6900
calcmsu=6900
radius=2600
hmove=500
vmove=300
inset=0
x=2100
y=-300
diasag=4142
diamsu=4442
CatAngle=1
blankpositionspecified=false
blankh=0
blankv=0
rotateup=0
segtoppos=0
OCpos=0
SGOCUP=0
SGOCIN=0
Hdecmove=0
Vdecmove=0
Asphpercent=100
pdstep=0.5
maxcentsubangle=1
msuangle=208
angle=360
errormessage=
subchange=sha256 CEF35A7B3A64E309 of 1674 characters
calcedge=sha256 D5E70168AC06F253 of 1351 characters
mincent=150*360 0*2
calccent=150*360 0*2
catsubchange=sha256 DC9130802FD92B74 of 1619 characters
blankknifedia=0*362
blankknifeedge=0*362
CalculatedMSU=sha256 5D8EA03536376276 of 1767 characters
edgesub=sha256 D5E70168AC06F253 of 1351 characters
shaperadius=sha256 DFBDD19E93262A15 of 1764 characters
calcradius=sha256 50A4114F54C8C4FB of 1767 characters
minknifedia=0
minknifeang=0
minknifeedge=0
zeroknifedia=0
Ellh=0
Ellw=0
BetterPrismthin=0
Minthkcderror=0
Minthkcdnotposs=false
Ovaledgeerror=false
Flakyedge=false
Increaseforknife=0
OvalIncrease=0
PrismDecentfudge=0
frontxyzdata=0,0,0*4736
backxyzdata=0,0,0*4736
CalcAllowance=100
LongShapeRadius=2768
Reqx=500
Reqy=300
Boxht=0
PDht=0
PDHtAng=0
Decx=500
Decy=300
TracedFrame=true
Fullrim=true
Fullrimallowance=0
Lenticular=false
Bowldia=0
carrier=0
Bowlfsag=0
Bowlrsag=0
Carriersag=0
Catsubs=150*26 edge 150
KeepOrigsubs=false
Revformula=false
Indexconversion=0.82999999999999996
ShapePoints=360
UsingChart=false
ExternalCurvesProvided=false
ExternalPrismProvided=false
ExternalResultsProvided=false
RoundBlank=false
rxstep=0.12
debugsource=R_test_orderrules
warnlist=0 lines
errorlist=0 lines
debuglog=67 lines
  Full calculation Shape points to consider = 360
  Safety Allowance=0.00
  
  Calculate Centre Displacement
  	Frame PD70.00 Far=30.00 Near=30.00 ShapeA=52.00 ShapeB=38.00 ShapeDBL=18.00
  	Height=3.00 1
  	Lens form=1
  	Position to consider. H= 5.00 V=3.00
  	Calculated Centre Displacement: H=5.00 V=3.00
  
  Power calculation
  	Power in standard index: Sph= -4.98 Cyl=  1.45 Axis=105
  	Calculate Prism=  0.00 Base=     0
  	Calculate Decent by Prism =     0
  	Front curve found from file=-99.99 using power -4.25
  	Front curve is reset to 3.00
  Full calculation
  
  Pass 1
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=1.00
  Edge for frame type Metal = 0.80
  MSU calculation
  	Radius= 27.68 @ 208.00 which is  X=-24.44 Y=-12.99
  	Lens centre to be moved by X=  5.00 V=  3.00
  	Allowance=  1.00
  	MSU=69.00 Disp.X=-29.44 Disp.Y=-15.99
  Centre calculation
  	Thinnest edge at 1
  	Power here is -3.61 (Startpower= -4.98) F1=3.00
  	Dia=44.30@1.00
  	Required Edge = 1.50
  	Increased by 1.60
  	Front sag=1.29 F1=3.00 4130
  	Back sag=-2.89 F2=-6.61 F2 is Power - F1
  	Subs change=-1.60 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=1.50 @1.00 is Subs change + Required Edge
  	Front=3.00 Centre=1.50 Ref.Index=1600 Start Power=-4.99
  	Compensated Front=3.01 compensated for the lens thickness
  
  Pass 2
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=1.00
  Edge for frame type Metal = 0.80
  MSU calculation
  	Radius= 27.68 @ 208.00 which is  X=-24.44 Y=-12.99
  	Lens centre to be moved by X=  5.00 V=  3.00
  	Allowance=  1.00
  	MSU=69.00 Disp.X=-29.44 Disp.Y=-15.99
  Centre calculation
  	Thinnest edge at 1
  	Power here is -3.62 (Startpower= -4.99) F1=3.00
  	Dia=44.30@1.00
  	Required Edge = 1.50
  	Increased by 1.60
  	Front sag=1.29 F1=3.00 4130
  	Back sag=-2.89 F2=-6.62 F2 is Power - F1
  	Subs change=-1.60 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=1.50 @1.00 is Subs change + Required Edge
  	Front=3.00 Centre=1.50 Ref.Index=1600 Start Power=-4.99
  	Compensated Front=3.01 compensated for the lens thickness
  Last centre=1.50 This centre=1.50 Difference=0.00
  Final Centre=1.50 Thin Edge=2.60 Thick Edge=5.80
DrawOval=false
DrawKnife=false
ConventionalEdge=false
DrawShapeCent=false
DrawPD=true
DrawPDht=false
DrawCribShape=false
ShowDims=true
Decx=0
Decy=0
corridor=0
[engine shape]
a=5200
b=3802
dbl=1800
ed=5536
fcirc=0
omacirc=0
edangle=28
longestradius=2768
longestradiusangle=28
upper=1901
lower=1901
nasal=2600
temporal=2600
maxradius=2768
maxradiusangle=2800
invalidradiifound=false
radiilist=sha256 908CFA76D674A450 of 4690 characters
xlist=sha256 E02C8091D496E2E1 of 4690 characters
ylist=sha256 89E5134DB72DAD53 of 4690 characters
[crib shape]
a=0
b=0
dbl=0
ed=0
fcirc=0
omacirc=0
edangle=0
longestradius=0
longestradiusangle=0
upper=0
lower=0
nasal=0
temporal=0
maxradius=0
maxradiusangle=0
invalidradiifound=false
radiilist=0 items 
xlist=0 items 
ylist=0 items 
[left engine]
eyecode=1
sph=-400
cyl=-150
axis=15
add=0
nomdia=0
effdia=0
hprism=0
hpbase=0
vprism=0
vpbase=0
prismthinpercent=0
prismthin=0
prism=0
prismbase=0
Deltafarx=500
Deltafary=300
Deltanearx=500
Deltaneary=300
farpd=3000
nearpd=3000
ht=300
ocht=0
shapea=5200
shapeb=3800
shapeed=5530
shapedbl=1800
framepd=7000
refindex=1600
ochtdir=0
htdir=1
lensform=1
frametype=Metal
corridor=
hpdir=
vpdir=
workprismfordecent=false
OCtobeondatum=false
BlockOffcentre=false
rotatingseg=false
worktodia=false
Prismthintobeappliedabove=0
Segsize=0
CalcSafetyAllowance=0
Mindiasag=0
FlexibleMaterial=false
sphminus=-400
cylminus=-150
axisminus=165
sphplus=-550
cylplus=150
axisplus=75
Stdsph=-456
Stdcyl=124
StdAxis=75
StdShapeAxis=105
ProdAxis=165
decentprism=0
decentprismbase=0
calcprism=0
calcprismbase=180
calcprismradius=2600
front=400
f1=400
f2=-742
power=-342
startpower=-458
exacta=-732
exactb=-856
CurveA=-734
CurveB=-858
frontsag=173
backsag=-328
prismsub=0
efffront=0
requestfront=-9999
requestcent=0
requestedge=0
Catf1=400
Catf2=-739
CatCalcPrism=0
CatCalcPrismBase=0
CatCalcPrismradius=2600
catcentsub=150
catdia=7000
catedge=150
thisCatCentSub=150
CatMinCentSub=150
thisCatEdge=150
reqdedge=150
centsub=150
prismcentsub=0
thickedge=570
thinedge=250
thickedgeangle=212
thinedgeangle=69
decentrationbyprism=0
msu=6900
calcmsu=6900
radius=2600
hmove=500
vmove=300
inset=0
x=2100
y=-300
diasag=4142
diamsu=4442
CatAngle=1
blankpositionspecified=false
blankh=0
blankv=0
rotateup=0
segtoppos=0
OCpos=0
SGOCUP=0
SGOCIN=0
Hdecmove=0
Vdecmove=0
Asphpercent=100
pdstep=0.5
maxcentsubangle=1
msuangle=208
angle=360
errormessage=
subchange=sha256 46396C2523519750 of 1648 characters
calcedge=sha256 72CED33426D7274B of 1333 characters
mincent=150*360 0*2
calccent=150*360 0*2
catsubchange=sha256 7DE685F81FD1DB08 of 1579 characters
blankknifedia=0*362
blankknifeedge=0*362
CalculatedMSU=sha256 5D8EA03536376276 of 1767 characters
edgesub=sha256 72CED33426D7274B of 1333 characters
shaperadius=sha256 DFBDD19E93262A15 of 1764 characters
calcradius=sha256 50A4114F54C8C4FB of 1767 characters
minknifedia=0
minknifeang=0
minknifeedge=0
zeroknifedia=0
Ellh=0
Ellw=0
BetterPrismthin=0
Minthkcderror=0
Minthkcdnotposs=false
Ovaledgeerror=false
Flakyedge=false
Increaseforknife=0
OvalIncrease=0
PrismDecentfudge=0
frontxyzdata=0,0,0*4736
backxyzdata=0,0,0*4736
CalcAllowance=100
LongShapeRadius=2768
Reqx=500
Reqy=300
Boxht=0
PDht=0
PDHtAng=0
Decx=500
Decy=300
TracedFrame=true
Fullrim=true
Fullrimallowance=0
Lenticular=false
Bowldia=0
carrier=0
Bowlfsag=0
Bowlrsag=0
Carriersag=0
Catsubs=150*26 edge 150
KeepOrigsubs=false
Revformula=false
Indexconversion=0.82999999999999996
ShapePoints=360
UsingChart=false
ExternalCurvesProvided=false
ExternalPrismProvided=false
ExternalResultsProvided=false
RoundBlank=false
rxstep=0.12
debugsource=L_test_orderrules
warnlist=0 lines
errorlist=0 lines
debuglog=69 lines
  Full calculation Shape points to consider = 360
  Safety Allowance=0.00
  
  Calculate Centre Displacement
  	Frame PD70.00 Far=30.00 Near=30.00 ShapeA=52.00 ShapeB=38.00 ShapeDBL=18.00
  	Height=3.00 1
  	Lens form=1
  	Position to consider. H= 5.00 V=3.00
  	Calculated Centre Displacement: H=5.00 V=3.00
  
  Power calculation
  	Power in standard index: Sph= -4.56 Cyl=  1.24 Axis=75
  	Calculate Prism=  0.00 Base=   180
  	Calculate Decent by Prism =     0
  Considering Left eye so prism base = 0
  	Front curve found from file=-99.99 using power -4.00
  	Front curve is reset to 4.00
  Full calculation
  
  Pass 1
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=1.00
  Edge for frame type Metal = 0.80
  MSU calculation
  	Radius= 27.68 @ 208.00 which is  X=-24.44 Y=-12.99
  	Lens centre to be moved by X=  5.00 V=  3.00
  	Allowance=  1.00
  	MSU=69.00 Disp.X=-29.44 Disp.Y=-15.99
  Centre calculation
  	Thinnest edge at 1
  	Power here is -3.39 (Startpower= -4.56) F1=4.00
  	Dia=44.30@1.00
  	Required Edge = 1.50
  	Increased by 1.52
  	Front sag=1.72 F1=4.00 4130
  	Back sag=-3.24 F2=-7.39 F2 is Power - F1
  	Subs change=-1.52 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=1.50 @1.00 is Subs change + Required Edge
  	Front=4.00 Centre=1.50 Ref.Index=1600 Start Power=-4.58
  	Compensated Front=4.02 compensated for the lens thickness
  
  Pass 2
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=1.00
  Edge for frame type Metal = 0.80
  MSU calculation
  	Radius= 27.68 @ 208.00 which is  X=-24.44 Y=-12.99
  	Lens centre to be moved by X=  5.00 V=  3.00
  	Allowance=  1.00
  	MSU=69.00 Disp.X=-29.44 Disp.Y=-15.99
  Centre calculation
  	Thinnest edge at 1
  	Power here is -3.41 (Startpower= -4.58) F1=4.00
  	Dia=44.30@1.00
  	Required Edge = 1.50
  	Increased by 1.53
  	Front sag=1.72 F1=4.00 4130
  	Back sag=-3.25 F2=-7.41 F2 is Power - F1
  	Subs change=-1.53 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=1.50 @1.00 is Subs change + Required Edge
  	Front=4.00 Centre=1.50 Ref.Index=1600 Start Power=-4.58
  	Compensated Front=4.02 compensated for the lens thickness
  Last centre=1.50 This centre=1.50 Difference=0.00
  Final Centre=1.50 Thin Edge=2.50 Thick Edge=5.70
  Considering Left eye so prism base = 180
DrawOval=false
DrawKnife=false
ConventionalEdge=false
DrawShapeCent=false
DrawPD=true
DrawPDht=false
DrawCribShape=false
ShowDims=true
Decx=0
Decy=0
corridor=0
[engine shape]
a=5200
b=3802
dbl=1800
ed=5536
fcirc=0
omacirc=0
edangle=28
longestradius=2768
longestradiusangle=28
upper=1901
lower=1901
nasal=2600
temporal=2600
maxradius=2768
maxradiusangle=2800
invalidradiifound=false
radiilist=sha256 908CFA76D674A450 of 4690 characters
xlist=sha256 E02C8091D496E2E1 of 4690 characters
ylist=sha256 89E5134DB72DAD53 of 4690 characters
[crib shape]
a=0
b=0
dbl=0
ed=0
fcirc=0
omacirc=0
edangle=0
longestradius=0
longestradiusangle=0
upper=0
lower=0
nasal=0
temporal=0
maxradius=0
maxradiusangle=0
invalidradiifound=false
radiilist=0 items 
xlist=0 items 
ylist=0 items 
)expected";

// This order brings in prism. Thinning is 65 percent of the 2.00 addition, so prismthin=130,
// directed down. Decentration adds 0.45 at 180 on the right, and the two combine to 1.38 at 251;
// times the index conversion of 0.83 that is calcprism=115. The left eye has the mirror image,
// 289. Its engine is turned to base 251 for the passes and back to 289 at the end, so
// CatCalcPrismBase is 251 for both eyes while calcprismbase and WorkPrismAngle differ.
inline const char* const kCalcOrder_progressive = R"expected([right eye]
errorstr=
warnstr=
centstr=3.70
thinstr=0.80
thickstr=2.70
thinanglestr=212
thickanglestr=72
msustr=69.00
msuimagefilename=
xsectimagefilename=
SFInvencode=
SFManufname=
SFLensname=
SFManufcode=
nominal=600
actual=600
effactual=0
blankdia=0
curve1=-317
curve2=-359
knifesat=0
zerosat=0
stdcyldiff=42
BlankHpos=0
BlankVpos=0
ProductionAxis=90
WorkedInset=150
Vmove=300
Hmove=500
sgocin=-150
sgocup=0
PD=3000
WorkPrism=115
WorkPrismAngle=251
HCLOC=0
OCAboveseg=0
SuggDecbyPrism=0
SuggPrismthin=0
Ringdia=0
Ringht=0
Ringsubs=0
Ringname=
Ringseq=
Ringtype=#0
SFInventorycode=
Reqx=500
Reqy=300
CalcAllowance=100
LongShapeRadius=2768
LongShapeAngle=208
CatResults=364 374 385 395 406 416 428 439 451 463 475 486 499 511 524 538 552 564 578 592 606 622 636 651 666 681 edge 70
Decentredinthedesign=false
DesignMSU=6900
MSUResults=sha256 5D8EA03536376276 of 1767 characters
CribAxis=0
[left eye]
errorstr=
warnstr=
centstr=3.70
thinstr=0.80
thickstr=2.70
thinanglestr=212
thickanglestr=72
msustr=69.00
msuimagefilename=
xsectimagefilename=
SFInvencode=
SFManufname=
SFLensname=
SFManufcode=
nominal=600
actual=600
effactual=0
blankdia=0
curve1=-317
curve2=-359
knifesat=0
zerosat=0
stdcyldiff=42
BlankHpos=0
BlankVpos=0
ProductionAxis=90
WorkedInset=150
Vmove=300
Hmove=500
sgocin=-150
sgocup=0
PD=3000
WorkPrism=115
WorkPrismAngle=289
HCLOC=0
OCAboveseg=0
SuggDecbyPrism=0
SuggPrismthin=0
Ringdia=0
Ringht=0
Ringsubs=0
Ringname=
Ringseq=
Ringtype=#0
SFInventorycode=
Reqx=500
Reqy=300
CalcAllowance=100
LongShapeRadius=2768
LongShapeAngle=208
CatResults=364 374 385 395 406 416 428 439 451 463 475 486 499 511 524 538 552 564 578 592 606 622 636 651 666 681 edge 70
Decentredinthedesign=false
DesignMSU=6900
MSUResults=sha256 5D8EA03536376276 of 1767 characters
CribAxis=0
[pair]
WorkedtoDia=false
framea=52.00
frameb=38.00
shapesource=2
framedbl=18
rhtdircode=1
lhtdircode=1
rrefindex=1600
lrefindex=1600
rlensform=4
llensform=4
[trace]
a=5200
b=3800
dbl=0
ed=5536
fcirc=0
omacirc=0
edangle=28
longestradius=2768
longestradiusangle=28
upper=1900
lower=1900
nasal=2600
temporal=2600
maxradius=2768
maxradiusangle=2790
invalidradiifound=false
radiilist=sha256 D345FE69AF0BF952 of 5210 characters
xlist=sha256 70CC04F4C8557A9E of 5210 characters
ylist=sha256 379B5B707E5F5AAE of 5210 characters
[right engine]
eyecode=0
sph=350
cyl=-50
axis=90
add=200
nomdia=0
effdia=0
hprism=0
hpbase=0
vprism=0
vpbase=0
prismthinpercent=65
prismthin=130
prism=0
prismbase=0
Deltafarx=500
Deltafary=300
Deltanearx=500
Deltaneary=300
farpd=3000
nearpd=2850
ht=300
ocht=0
shapea=5200
shapeb=3800
shapeed=5530
shapedbl=1800
framepd=7000
refindex=1600
ochtdir=0
htdir=1
lensform=4
frametype=Plastic
corridor=
hpdir=
vpdir=
workprismfordecent=false
OCtobeondatum=false
BlockOffcentre=false
rotatingseg=false
worktodia=false
Prismthintobeappliedabove=0
Segsize=0
CalcSafetyAllowance=0
Mindiasag=0
FlexibleMaterial=false
sphminus=350
cylminus=-50
axisminus=90
sphplus=300
cylplus=50
axisplus=180
Stdsph=249
Stdcyl=42
StdAxis=180
StdShapeAxis=180
ProdAxis=90
decentprism=45
decentprismbase=180
calcprism=115
calcprismbase=251
calcprismradius=2007
front=600
f1=611
f2=-348
power=252
startpower=240
exacta=-309
exactb=-351
CurveA=-317
CurveB=-359
frontsag=268
backsag=-155
prismsub=31
efffront=0
requestfront=-9999
requestcent=0
requestedge=0
Catf1=600
Catf2=-311
CatCalcPrism=115
CatCalcPrismBase=251
CatCalcPrismradius=2007
catcentsub=538
catdia=7000
catedge=70
thisCatCentSub=437
CatMinCentSub=70
thisCatEdge=70
reqdedge=80
centsub=370
prismcentsub=46
thickedge=270
thinedge=80
thickedgeangle=72
thinedgeangle=212
decentrationbyprism=0
msu=6900
calcmsu=6900
radius=2600
hmove=500
vmove=300
inset=150
x=2100
y=-300
diasag=4142
diamsu=4442
CatAngle=76
blankpositionspecified=false
blankh=0
blankv=0
rotateup=0
segtoppos=0
OCpos=0
SGOCUP=0
SGOCIN=-150
Hdecmove=-150
Vdecmove=0
Asphpercent=100
pdstep=0.5
maxcentsubangle=212
msuangle=208
angle=360
errormessage=
subchange=sha256 4FC7D54838BF4375 of 1271 characters
calcedge=80*360 0*2
mincent=90*26 70 90 70*186 50*29 30*74 50*18 70*25 0*2
calccent=sha256 C8C18EA42B82A73C of 1271 characters
catsubchange=sha256 4D6911DE5F6F7FB0 of 1271 characters
blankknifedia=0*362
blankknifeedge=0*362
CalculatedMSU=sha256 5D8EA03536376276 of 1767 characters
edgesub=sha256 F293A79F686FCBB8 of 1254 characters
shaperadius=sha256 DFBDD19E93262A15 of 1764 characters
calcradius=sha256 50A4114F54C8C4FB of 1767 characters
minknifedia=0
minknifeang=0
minknifeedge=0
zeroknifedia=0
Ellh=0
Ellw=0
BetterPrismthin=180
Minthkcderror=0
Minthkcdnotposs=false
Ovaledgeerror=false
Flakyedge=false
Increaseforknife=0
OvalIncrease=0
PrismDecentfudge=0
frontxyzdata=0,0,0*4736
backxyzdata=0,0,0*4736
CalcAllowance=100
LongShapeRadius=2768
Reqx=500
Reqy=300
Boxht=0
PDht=0
PDHtAng=0
Decx=650
Decy=300
TracedFrame=true
Fullrim=true
Fullrimallowance=0
Lenticular=false
Bowldia=0
carrier=0
Bowlfsag=0
Bowlrsag=0
Carriersag=0
Catsubs=364 374 385 395 406 416 428 439 451 463 475 486 499 511 524 538 552 564 578 592 606 622 636 651 666 681 edge 70
KeepOrigsubs=false
Revformula=false
Indexconversion=0.82999999999999996
ShapePoints=360
UsingChart=false
ExternalCurvesProvided=false
ExternalPrismProvided=false
ExternalResultsProvided=false
RoundBlank=false
rxstep=0.12
debugsource=R_test_orderrules
warnlist=0 lines
errorlist=0 lines
debuglog=106 lines
  Full calculation Shape points to consider = 360
  Safety Allowance=0.00
  
  Calculate Centre Displacement
  	Frame PD70.00 Far=30.00 Near=28.50 ShapeA=52.00 ShapeB=38.00 ShapeDBL=18.00
  	Height=3.00 1
  	Lens form=4
  	Position to consider. H= 5.00 V=3.00
  	Calculated Centre Displacement: H=5.00 V=3.00
  
  Power calculation
  	Power in standard index: Sph=  2.49 Cyl=  0.42 Axis=180
  	Prism thin=  1.30
  	Calculate Prism=  0.00 Base=     0
  	Calculate Decent by Prism =     0
  	Adding prism for decentration of 0.45 @ 180 gives prism of   0.45 @ 180
  	Adding prism thin 1.30 gives prism of 1.38 @ 251
  	Prism in standard index = 1.15
  	Prism radius = 20.07 @ 71
  	Front curve found from file=-99.99 using power 3.50
  	Front curve is reset to 6.00
  Full calculation
  
  Pass 1
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=1.00
  Edge for frame type Plastic = 0.80
  MSU calculation
  	Radius= 27.68 @ 208.00 which is  X=-24.44 Y=-12.99
  	Lens centre to be moved by X=  5.00 V=  3.00
  	Allowance=  1.00
  	MSU=69.00 Disp.X=-29.44 Disp.Y=-15.99
  Centre calculation
  	Thinnest edge at 212
  	Power here is 2.61 (Startpower= 2.49) F1=6.00
  	Vari at angle 212.00 Front adjusted so F1=6.44 Power to 3.05
  	Edge set to frame edge  0.80
  	Dia=68.76@212.00
  	Required Edge = 0.80
  	Front sag=7.34 F1=6.44 6576
  	Back sag=-3.73 F2=-3.39 F2 is Power - F1
  	Prism Sub=1.05 Relative Angle=141.00
  	Prism Centresub=0.46
  	Subs change=3.02 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=3.82 @212.00 is Subs change + Required Edge
  	Front=6.00 Centre=3.82 Ref.Index=1600 Start Power=2.40
  	Compensated Front=6.09 compensated for the lens thickness
  
  Pass 2
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=1.00
  Edge for frame type Plastic = 0.80
  MSU calculation
  	Radius= 27.68 @ 208.00 which is  X=-24.44 Y=-12.99
  	Lens centre to be moved by X=  5.00 V=  3.00
  	Allowance=  1.00
  	MSU=69.00 Disp.X=-29.44 Disp.Y=-15.99
  Centre calculation
  	Thinnest edge at 212
  	Power here is 2.52 (Startpower= 2.40) F1=6.00
  	Vari at angle 212.00 Front adjusted so F1=6.44 Power to 2.96
  	Edge set to frame edge  0.80
  	Dia=68.76@212.00
  	Required Edge = 0.80
  	Front sag=7.34 F1=6.44 6576
  	Back sag=-3.83 F2=-3.48 F2 is Power - F1
  	Prism Sub=1.05 Relative Angle=141.00
  	Prism Centresub=0.46
  	Subs change=2.92 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=3.72 @212.00 is Subs change + Required Edge
  	Front=6.00 Centre=3.72 Ref.Index=1600 Start Power=2.41
  	Compensated Front=6.08 compensated for the lens thickness
  Last centre=3.82 This centre=3.72 Difference=0.10
  
  Pass 3
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=1.00
  Edge for frame type Plastic = 0.80
  MSU calculation
  	Radius= 27.68 @ 208.00 which is  X=-24.44 Y=-12.99
  	Lens centre to be moved by X=  5.00 V=  3.00
  	Allowance=  1.00
  	MSU=69.00 Disp.X=-29.44 Disp.Y=-15.99
  Centre calculation
  	Thinnest edge at 212
  	Power here is 2.53 (Startpower= 2.41) F1=6.00
  	Vari at angle 212.00 Front adjusted so F1=6.44 Power to 2.97
  	Edge set to frame edge  0.80
  	Dia=68.76@212.00
  	Required Edge = 0.80
  	Front sag=7.34 F1=6.44 6576
  	Back sag=-3.82 F2=-3.47 F2 is Power - F1
  	Prism Sub=1.05 Relative Angle=141.00
  	Prism Centresub=0.46
  	Subs change=2.93 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=3.73 @212.00 is Subs change + Required Edge
  	Front=6.00 Centre=3.73 Ref.Index=1600 Start Power=2.40
  	Compensated Front=6.09 compensated for the lens thickness
  Last centre=3.72 This centre=3.73 Difference=0.01
  Final Centre=3.70 Thin Edge=0.80 Thick Edge=2.70
DrawOval=false
DrawKnife=false
ConventionalEdge=false
DrawShapeCent=false
DrawPD=true
DrawPDht=false
DrawCribShape=false
ShowDims=true
Decx=0
Decy=0
corridor=0
[engine shape]
a=5200
b=3802
dbl=1800
ed=5536
fcirc=0
omacirc=0
edangle=28
longestradius=2768
longestradiusangle=28
upper=1901
lower=1901
nasal=2600
temporal=2600
maxradius=2768
maxradiusangle=2800
invalidradiifound=false
radiilist=sha256 908CFA76D674A450 of 4690 characters
xlist=sha256 E02C8091D496E2E1 of 4690 characters
ylist=sha256 89E5134DB72DAD53 of 4690 characters
[crib shape]
a=0
b=0
dbl=0
ed=0
fcirc=0
omacirc=0
edangle=0
longestradius=0
longestradiusangle=0
upper=0
lower=0
nasal=0
temporal=0
maxradius=0
maxradiusangle=0
invalidradiifound=false
radiilist=0 items 
xlist=0 items 
ylist=0 items 
[left engine]
eyecode=1
sph=350
cyl=-50
axis=90
add=200
nomdia=0
effdia=0
hprism=0
hpbase=0
vprism=0
vpbase=0
prismthinpercent=65
prismthin=130
prism=0
prismbase=0
Deltafarx=500
Deltafary=300
Deltanearx=500
Deltaneary=300
farpd=3000
nearpd=2850
ht=300
ocht=0
shapea=5200
shapeb=3800
shapeed=5530
shapedbl=1800
framepd=7000
refindex=1600
ochtdir=0
htdir=1
lensform=4
frametype=Plastic
corridor=
hpdir=
vpdir=
workprismfordecent=false
OCtobeondatum=false
BlockOffcentre=false
rotatingseg=false
worktodia=false
Prismthintobeappliedabove=0
Segsize=0
CalcSafetyAllowance=0
Mindiasag=0
FlexibleMaterial=false
sphminus=350
cylminus=-50
axisminus=90
sphplus=300
cylplus=50
axisplus=180
Stdsph=249
Stdcyl=42
StdAxis=180
StdShapeAxis=0
ProdAxis=90
decentprism=45
decentprismbase=0
calcprism=115
calcprismbase=289
calcprismradius=2007
front=600
f1=611
f2=-348
power=252
startpower=240
exacta=-309
exactb=-351
CurveA=-317
CurveB=-359
frontsag=268
backsag=-155
prismsub=31
efffront=0
requestfront=-9999
requestcent=0
requestedge=0
Catf1=600
Catf2=-311
CatCalcPrism=115
CatCalcPrismBase=251
CatCalcPrismradius=2007
catcentsub=538
catdia=7000
catedge=70
thisCatCentSub=437
CatMinCentSub=70
thisCatEdge=70
reqdedge=80
centsub=370
prismcentsub=46
thickedge=270
thinedge=80
thickedgeangle=72
thinedgeangle=212
decentrationbyprism=0
msu=6900
calcmsu=6900
radius=2600
hmove=500
vmove=300
inset=150
x=2100
y=-300
diasag=4142
diamsu=4442
CatAngle=76
blankpositionspecified=false
blankh=0
blankv=0
rotateup=0
segtoppos=0
OCpos=0
SGOCUP=0
SGOCIN=-150
Hdecmove=-150
Vdecmove=0
Asphpercent=100
pdstep=0.5
maxcentsubangle=212
msuangle=208
angle=360
errormessage=
subchange=sha256 276295B558DA4392 of 1275 characters
calcedge=80*360 0*2
mincent=90*26 70 90 70*186 50*29 30*74 50*18 70*25 0*2
calccent=sha256 5EF4DADCCB46ADED of 1275 characters
catsubchange=sha256 894F0B2997B2C900 of 1279 characters
blankknifedia=0*362
blankknifeedge=0*362
CalculatedMSU=sha256 5D8EA03536376276 of 1767 characters
edgesub=sha256 58F911050D3547B6 of 1257 characters
shaperadius=sha256 DFBDD19E93262A15 of 1764 characters
calcradius=sha256 50A4114F54C8C4FB of 1767 characters
minknifedia=0
minknifeang=0
minknifeedge=0
zeroknifedia=0
Ellh=0
Ellw=0
BetterPrismthin=180
Minthkcderror=0
Minthkcdnotposs=false
Ovaledgeerror=false
Flakyedge=false
Increaseforknife=0
OvalIncrease=0
PrismDecentfudge=0
frontxyzdata=0,0,0*4736
backxyzdata=0,0,0*4736
CalcAllowance=100
LongShapeRadius=2768
Reqx=500
Reqy=300
Boxht=0
PDht=0
PDHtAng=0
Decx=650
Decy=300
TracedFrame=true
Fullrim=true
Fullrimallowance=0
Lenticular=false
Bowldia=0
carrier=0
Bowlfsag=0
Bowlrsag=0
Carriersag=0
Catsubs=364 374 385 395 406 416 428 439 451 463 475 486 499 511 524 538 552 564 578 592 606 622 636 651 666 681 edge 70
KeepOrigsubs=false
Revformula=false
Indexconversion=0.82999999999999996
ShapePoints=360
UsingChart=false
ExternalCurvesProvided=false
ExternalPrismProvided=false
ExternalResultsProvided=false
RoundBlank=false
rxstep=0.12
debugsource=L_test_orderrules
warnlist=0 lines
errorlist=0 lines
debuglog=108 lines
  Full calculation Shape points to consider = 360
  Safety Allowance=0.00
  
  Calculate Centre Displacement
  	Frame PD70.00 Far=30.00 Near=28.50 ShapeA=52.00 ShapeB=38.00 ShapeDBL=18.00
  	Height=3.00 1
  	Lens form=4
  	Position to consider. H= 5.00 V=3.00
  	Calculated Centre Displacement: H=5.00 V=3.00
  
  Power calculation
  	Power in standard index: Sph=  2.49 Cyl=  0.42 Axis=180
  	Prism thin=  1.30
  	Calculate Prism=  0.00 Base=   180
  	Calculate Decent by Prism =     0
  	Adding prism for decentration of 0.45 @ 0 gives prism of   0.45 @ 0
  	Adding prism thin 1.30 gives prism of 1.38 @ 289
  	Prism in standard index = 1.15
  	Prism radius = 20.07 @ 109
  Considering Left eye so prism base = 251
  	Front curve found from file=-99.99 using power 3.50
  	Front curve is reset to 6.00
  Full calculation
  
  Pass 1
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=1.00
  Edge for frame type Plastic = 0.80
  MSU calculation
  	Radius= 27.68 @ 208.00 which is  X=-24.44 Y=-12.99
  	Lens centre to be moved by X=  5.00 V=  3.00
  	Allowance=  1.00
  	MSU=69.00 Disp.X=-29.44 Disp.Y=-15.99
  Centre calculation
  	Thinnest edge at 212
  	Power here is 2.61 (Startpower= 2.49) F1=6.00
  	Vari at angle 212.00 Front adjusted so F1=6.44 Power to 3.05
  	Edge set to frame edge  0.80
  	Dia=68.76@212.00
  	Required Edge = 0.80
  	Front sag=7.34 F1=6.44 6576
  	Back sag=-3.73 F2=-3.39 F2 is Power - F1
  	Prism Sub=1.05 Relative Angle=141.00
  	Prism Centresub=0.46
  	Subs change=3.02 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=3.82 @212.00 is Subs change + Required Edge
  	Front=6.00 Centre=3.82 Ref.Index=1600 Start Power=2.40
  	Compensated Front=6.09 compensated for the lens thickness
  
  Pass 2
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=1.00
  Edge for frame type Plastic = 0.80
  MSU calculation
  	Radius= 27.68 @ 208.00 which is  X=-24.44 Y=-12.99
  	Lens centre to be moved by X=  5.00 V=  3.00
  	Allowance=  1.00
  	MSU=69.00 Disp.X=-29.44 Disp.Y=-15.99
  Centre calculation
  	Thinnest edge at 212
  	Power here is 2.52 (Startpower= 2.40) F1=6.00
  	Vari at angle 212.00 Front adjusted so F1=6.44 Power to 2.96
  	Edge set to frame edge  0.80
  	Dia=68.76@212.00
  	Required Edge = 0.80
  	Front sag=7.34 F1=6.44 6576
  	Back sag=-3.83 F2=-3.48 F2 is Power - F1
  	Prism Sub=1.05 Relative Angle=141.00
  	Prism Centresub=0.46
  	Subs change=2.92 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=3.72 @212.00 is Subs change + Required Edge
  	Front=6.00 Centre=3.72 Ref.Index=1600 Start Power=2.41
  	Compensated Front=6.08 compensated for the lens thickness
  Last centre=3.82 This centre=3.72 Difference=0.10
  
  Pass 3
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=1.00
  Edge for frame type Plastic = 0.80
  MSU calculation
  	Radius= 27.68 @ 208.00 which is  X=-24.44 Y=-12.99
  	Lens centre to be moved by X=  5.00 V=  3.00
  	Allowance=  1.00
  	MSU=69.00 Disp.X=-29.44 Disp.Y=-15.99
  Centre calculation
  	Thinnest edge at 212
  	Power here is 2.53 (Startpower= 2.41) F1=6.00
  	Vari at angle 212.00 Front adjusted so F1=6.44 Power to 2.97
  	Edge set to frame edge  0.80
  	Dia=68.76@212.00
  	Required Edge = 0.80
  	Front sag=7.34 F1=6.44 6576
  	Back sag=-3.82 F2=-3.47 F2 is Power - F1
  	Prism Sub=1.05 Relative Angle=141.00
  	Prism Centresub=0.46
  	Subs change=2.93 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=3.73 @212.00 is Subs change + Required Edge
  	Front=6.00 Centre=3.73 Ref.Index=1600 Start Power=2.40
  	Compensated Front=6.09 compensated for the lens thickness
  Last centre=3.72 This centre=3.73 Difference=0.01
  Final Centre=3.70 Thin Edge=0.80 Thick Edge=2.70
  Considering Left eye so prism base = 289
DrawOval=false
DrawKnife=false
ConventionalEdge=false
DrawShapeCent=false
DrawPD=true
DrawPDht=false
DrawCribShape=false
ShowDims=true
Decx=0
Decy=0
corridor=0
[engine shape]
a=5200
b=3802
dbl=1800
ed=5536
fcirc=0
omacirc=0
edangle=28
longestradius=2768
longestradiusangle=28
upper=1901
lower=1901
nasal=2600
temporal=2600
maxradius=2768
maxradiusangle=2800
invalidradiifound=false
radiilist=sha256 908CFA76D674A450 of 4690 characters
xlist=sha256 E02C8091D496E2E1 of 4690 characters
ylist=sha256 89E5134DB72DAD53 of 4690 characters
[crib shape]
a=0
b=0
dbl=0
ed=0
fcirc=0
omacirc=0
edangle=0
longestradius=0
longestradiusangle=0
upper=0
lower=0
nasal=0
temporal=0
maxradius=0
maxradiusangle=0
invalidradiifound=false
radiilist=0 items 
xlist=0 items 
ylist=0 items 
)expected";

// Seven passes are logged because the blank raises the centre twice. Passes 1 to 3 settle the
// ordinary centre: 4.69, 4.56, 4.58, reported as 4.60. The knife edge then asks for 4.78, which
// passes 4 and 5 work through and report as 4.80. The oval needs 0.10 more, the increase is set to
// 5.00, and passes 6 and 7 end there. Each raise is followed by a second pass, since the thicker
// centre changes the compensated power. The thin edge follows the centre: 0.80, 1.00, 1.20.
inline const char* const kCalcOrder_blankknifeoval = R"expected([right eye]
errorstr=
warnstr=
centstr=5.00
thinstr=1.20
thickstr=4.20
thinanglestr=207
thickanglestr=72
msustr=69.00
msuimagefilename=
xsectimagefilename=
SFInvencode=
SFManufname=
SFLensname=
SFManufcode=
nominal=600
actual=600
effactual=0
blankdia=70
curve1=-279
curve2=-279
knifesat=7000
zerosat=7000
stdcyldiff=0
BlankHpos=0
BlankVpos=0
ProductionAxis=0
WorkedInset=0
Vmove=300
Hmove=500
sgocin=0
sgocup=0
PD=3000
WorkPrism=0
WorkPrismAngle=0
HCLOC=300
OCAboveseg=0
SuggDecbyPrism=0
SuggPrismthin=0
Ringdia=0
Ringht=0
Ringsubs=0
Ringname=
Ringseq=
Ringtype=#0
SFInventorycode=
Reqx=500
Reqy=300
CalcAllowance=100
LongShapeRadius=2768
LongShapeAngle=208
CatResults=344 355 365 375 386 397 409 421 432 444 457 469 482 494 508 521 536 549 564 578 593 608 624 639 655 671 edge 80
Decentredinthedesign=false
DesignMSU=6900
MSUResults=sha256 5D8EA03536376276 of 1767 characters
CribAxis=0
[left eye]
errorstr=
warnstr=
centstr=5.00
thinstr=1.20
thickstr=4.20
thinanglestr=207
thickanglestr=72
msustr=69.00
msuimagefilename=
xsectimagefilename=
SFInvencode=
SFManufname=
SFLensname=
SFManufcode=
nominal=600
actual=600
effactual=0
blankdia=70
curve1=-279
curve2=-279
knifesat=7000
zerosat=7000
stdcyldiff=0
BlankHpos=0
BlankVpos=0
ProductionAxis=0
WorkedInset=0
Vmove=300
Hmove=500
sgocin=0
sgocup=0
PD=3000
WorkPrism=0
WorkPrismAngle=180
HCLOC=300
OCAboveseg=0
SuggDecbyPrism=0
SuggPrismthin=0
Ringdia=0
Ringht=0
Ringsubs=0
Ringname=
Ringseq=
Ringtype=#0
SFInventorycode=
Reqx=500
Reqy=300
CalcAllowance=100
LongShapeRadius=2768
LongShapeAngle=208
CatResults=344 355 365 375 386 397 409 421 432 444 457 469 482 494 508 521 536 549 564 578 593 608 624 639 655 671 edge 80
Decentredinthedesign=false
DesignMSU=6900
MSUResults=sha256 5D8EA03536376276 of 1767 characters
CribAxis=0
[pair]
WorkedtoDia=false
framea=52.00
frameb=38.00
shapesource=2
framedbl=18
rhtdircode=1
lhtdircode=1
rrefindex=1600
lrefindex=1600
rlensform=1
llensform=1
[trace]
a=5200
b=3800
dbl=0
ed=5536
fcirc=0
omacirc=0
edangle=28
longestradius=2768
longestradiusangle=28
upper=1900
lower=1900
nasal=2600
temporal=2600
maxradius=2768
maxradiusangle=2790
invalidradiifound=false
radiilist=sha256 D345FE69AF0BF952 of 5210 characters
xlist=sha256 70CC04F4C8557A9E of 5210 characters
ylist=sha256 379B5B707E5F5AAE of 5210 characters
[right engine]
eyecode=0
sph=400
cyl=0
axis=0
add=0
nomdia=0
effdia=0
hprism=0
hpbase=0
vprism=0
vpbase=0
prismthinpercent=0
prismthin=0
prism=0
prismbase=0
Deltafarx=500
Deltafary=300
Deltanearx=500
Deltaneary=300
farpd=3000
nearpd=3000
ht=300
ocht=0
shapea=5200
shapeb=3800
shapeed=5530
shapedbl=1800
framepd=7000
refindex=1600
ochtdir=0
htdir=1
lensform=1
frametype=Plastic
corridor=
hpdir=
vpdir=
workprismfordecent=false
OCtobeondatum=false
BlockOffcentre=false
rotatingseg=false
worktodia=false
Prismthintobeappliedabove=0
Segsize=0
CalcSafetyAllowance=0
Mindiasag=0
FlexibleMaterial=false
sphminus=400
cylminus=0
axisminus=0
sphplus=400
cylplus=0
axisplus=0
Stdsph=332
Stdcyl=0
StdAxis=0
StdShapeAxis=0
ProdAxis=0
decentprism=0
decentprismbase=0
calcprism=0
calcprismbase=0
calcprismradius=2600
front=600
f1=600
f2=-268
power=332
startpower=321
exacta=-268
exactb=-268
CurveA=-279
CurveB=-279
frontsag=774
backsag=-333
prismsub=0
efffront=0
requestfront=-9999
requestcent=0
requestedge=0
Catf1=600
Catf2=-268
CatCalcPrism=0
CatCalcPrismBase=0
CatCalcPrismradius=2600
catcentsub=521
catdia=7000
catedge=80
thisCatCentSub=507
CatMinCentSub=80
thisCatEdge=80
reqdedge=80
centsub=500
prismcentsub=0
thickedge=420
thinedge=120
thickedgeangle=72
thinedgeangle=207
decentrationbyprism=0
msu=6900
calcmsu=6900
radius=2600
hmove=500
vmove=300
inset=0
x=2100
y=-300
diasag=4142
diamsu=4442
CatAngle=1
blankpositionspecified=true
blankh=0
blankv=0
rotateup=0
segtoppos=300
OCpos=300
SGOCUP=0
SGOCIN=0
Hdecmove=0
Vdecmove=0
Asphpercent=100
pdstep=0.5
maxcentsubangle=207
msuangle=208
angle=360
errormessage=
subchange=sha256 2838F1DC75CD5A32 of 1241 characters
calcedge=124*360 0*2
mincent=80*360 0*2
calccent=sha256 2704AD31665FD13B of 1275 characters
catsubchange=427*360 0*2
blankknifedia=sha256 F1E886D72BC7024B of 651 characters
blankknifeedge=sha256 29556B1660ECCCD5 of 507 characters
CalculatedMSU=sha256 5D8EA03536376276 of 1767 characters
edgesub=sha256 9DC0F48D96618847 of 1275 characters
shaperadius=sha256 DFBDD19E93262A15 of 1764 characters
calcradius=sha256 50A4114F54C8C4FB of 1767 characters
minknifedia=7000
minknifeang=360
minknifeedge=59
zeroknifedia=7000
Ellh=7000
Ellw=7000
BetterPrismthin=0
Minthkcderror=9999
Minthkcdnotposs=false
Ovaledgeerror=false
Flakyedge=false
Increaseforknife=0
OvalIncrease=0
PrismDecentfudge=0
frontxyzdata=0,0,0*4736
backxyzdata=0,0,0*4736
CalcAllowance=100
LongShapeRadius=2768
Reqx=500
Reqy=300
Boxht=0
PDht=0
PDHtAng=0
Decx=500
Decy=300
TracedFrame=true
Fullrim=true
Fullrimallowance=0
Lenticular=false
Bowldia=0
carrier=0
Bowlfsag=0
Bowlrsag=0
Carriersag=0
Catsubs=344 355 365 375 386 397 409 421 432 444 457 469 482 494 508 521 536 549 564 578 593 608 624 639 655 671 edge 80
KeepOrigsubs=false
Revformula=false
Indexconversion=0.82999999999999996
ShapePoints=360
UsingChart=false
ExternalCurvesProvided=false
ExternalPrismProvided=false
ExternalResultsProvided=false
RoundBlank=false
rxstep=0.12
debugsource=R_test_orderrules
warnlist=0 lines
errorlist=0 lines
debuglog=211 lines
  Full calculation Shape points to consider = 360
  Durnevel data present
  Blank position H:0.00 V:0.00
  Safety Allowance=0.00
  
  Calculate Centre Displacement
  	Frame PD70.00 Far=30.00 Near=30.00 ShapeA=52.00 ShapeB=38.00 ShapeDBL=18.00
  	Height=3.00 1
  	Lens form=1
  	Position to consider. H= 5.00 V=3.00
  	Blank position is specified in the data
  	Calculated Centre Displacement: H=5.00 V=3.00
  
  Power calculation
  	Power in standard index: Sph=  3.32 Cyl=  0.00 Axis=0
  	Calculate Prism=  0.00 Base=     0
  	Calculate Decent by Prism =     0
  	Front curve from Durnevel data = 6.00
  Full calculation
  
  Pass 1
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=1.00
  Lenticular = FALSE
  Edge for frame type Plastic = 0.00
  MSU calculation
  	Radius= 27.68 @ 208.00 which is  X=-24.44 Y=-12.99
  	Lens centre to be moved by X=  5.00 V=  3.00
  	Allowance=  1.00
  	MSU=69.00 Disp.X=-29.44 Disp.Y=-15.99
  Centre calculation
  	Thinnest edge at 208
  	Power here is 3.32 (Startpower= 3.32) F1=6.00
  	Dia=69.00@208.00
  	Required Edge = 0.80
  	Front sag=6.84 F1=6.00 6600
  	Back sag=-2.95 F2=-2.68 F2 is Power - F1
  	Subs change=3.89 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=4.69 @208.00 is Subs change + Required Edge
  	Front=6.00 Centre=4.69 Ref.Index=1600 Start Power=3.21
  	Compensated Front=6.11 compensated for the lens thickness
  
  Pass 2
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=1.00
  Lenticular = FALSE
  Edge for frame type Plastic = 0.00
  MSU calculation
  	Radius= 27.68 @ 208.00 which is  X=-24.44 Y=-12.99
  	Lens centre to be moved by X=  5.00 V=  3.00
  	Allowance=  1.00
  	MSU=69.00 Disp.X=-29.44 Disp.Y=-15.99
  Centre calculation
  	Thinnest edge at 207
  	Power here is 3.21 (Startpower= 3.21) F1=6.00
  	Dia=68.96@207.00
  	Required Edge = 0.80
  	Front sag=6.83 F1=6.00 6596
  	Back sag=-3.07 F2=-2.79 F2 is Power - F1
  	Subs change=3.76 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=4.56 @207.00 is Subs change + Required Edge
  	Front=6.00 Centre=4.56 Ref.Index=1600 Start Power=3.22
  	Compensated Front=6.10 compensated for the lens thickness
  Last centre=4.69 This centre=4.56 Difference=0.13
  
  Pass 3
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=1.00
  Lenticular = FALSE
  Edge for frame type Plastic = 0.00
  MSU calculation
  	Radius= 27.68 @ 208.00 which is  X=-24.44 Y=-12.99
  	Lens centre to be moved by X=  5.00 V=  3.00
  	Allowance=  1.00
  	MSU=69.00 Disp.X=-29.44 Disp.Y=-15.99
  Centre calculation
  	Thinnest edge at 210
  	Power here is 3.22 (Startpower= 3.22) F1=6.00
  	Dia=68.98@210.00
  	Required Edge = 0.80
  	Front sag=6.84 F1=6.00 6598
  	Back sag=-3.06 F2=-2.78 F2 is Power - F1
  	Subs change=3.78 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=4.58 @210.00 is Subs change + Required Edge
  	Front=6.00 Centre=4.58 Ref.Index=1600 Start Power=3.22
  	Compensated Front=6.10 compensated for the lens thickness
  Last centre=4.56 This centre=4.58 Difference=0.02
  Final Centre=4.60 Thin Edge=0.80 Thick Edge=3.80
  	Ellipse data:70.00 70.00
  Min thick CD   4.78
  	Ellipse data:70.00 70.00
  
  Pass 4
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=1.00
  Lenticular = FALSE
  Edge for frame type Plastic = 0.00
  MSU calculation
  	Radius= 27.68 @ 208.00 which is  X=-24.44 Y=-12.99
  	Lens centre to be moved by X=  5.00 V=  3.00
  	Allowance=  1.00
  	MSU=69.00 Disp.X=-29.44 Disp.Y=-15.99
  Centre calculation
  	Thinnest edge at 210
  	Power here is 3.22 (Startpower= 3.22) F1=6.00
  	Dia=68.98@210.00
  	Required Edge = 0.80
  	Front sag=6.84 F1=6.00 6598
  	Back sag=-3.06 F2=-2.78 F2 is Power - F1
  	Subs change=3.78 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=4.58 @210.00 is Subs change + Required Edge
  Increased for knife to 4.78
  	Front=6.00 Centre=4.78 Ref.Index=1600 Start Power=3.21
  	Compensated Front=6.11 compensated for the lens thickness
  Last centre=4.58 This centre=4.78 Difference=0.20
  
  Pass 5
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=1.00
  Lenticular = FALSE
  Edge for frame type Plastic = 0.00
  MSU calculation
  	Radius= 27.68 @ 208.00 which is  X=-24.44 Y=-12.99
  	Lens centre to be moved by X=  5.00 V=  3.00
  	Allowance=  1.00
  	MSU=69.00 Disp.X=-29.44 Disp.Y=-15.99
  Centre calculation
  	Thinnest edge at 207
  	Power here is 3.21 (Startpower= 3.21) F1=6.00
  	Dia=68.96@207.00
  	Required Edge = 0.80
  	Front sag=6.83 F1=6.00 6596
  	Back sag=-3.07 F2=-2.79 F2 is Power - F1
  	Subs change=3.76 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=4.56 @207.00 is Subs change + Required Edge
  Increased for knife to 4.78
  	Front=6.00 Centre=4.78 Ref.Index=1600 Start Power=3.21
  	Compensated Front=6.11 compensated for the lens thickness
  Last centre=4.78 This centre=4.78 Difference=0.00
  Final Centre=4.80 Thin Edge=1.00 Thick Edge=4.00
  	Ellipse data:70.00 70.00
  	Oval needs increase in subs 0.10
  	Increase for knife to be 5.00
  	Ellipse data:70.00 70.00
  	Oval needs increase in subs 0.10
  	Increase for knife to be 5.00
  
  Pass 6
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=1.00
  Lenticular = FALSE
  Edge for frame type Plastic = 0.00
  MSU calculation
  	Radius= 27.68 @ 208.00 which is  X=-24.44 Y=-12.99
  	Lens centre to be moved by X=  5.00 V=  3.00
  	Allowance=  1.00
  	MSU=69.00 Disp.X=-29.44 Disp.Y=-15.99
  Centre calculation
  	Thinnest edge at 207
  	Power here is 3.21 (Startpower= 3.21) F1=6.00
  	Dia=68.96@207.00
  	Required Edge = 0.80
  	Front sag=6.83 F1=6.00 6596
  	Back sag=-3.07 F2=-2.79 F2 is Power - F1
  	Subs change=3.76 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=4.56 @207.00 is Subs change + Required Edge
  Increased for knife to 5.00
  	Front=6.00 Centre=5.00 Ref.Index=1600 Start Power=3.21
  	Compensated Front=6.11 compensated for the lens thickness
  Last centre=4.78 This centre=5.00 Difference=0.22
  
  Pass 7
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=1.00
  Lenticular = FALSE
  Edge for frame type Plastic = 0.00
  MSU calculation
  	Radius= 27.68 @ 208.00 which is  X=-24.44 Y=-12.99
  	Lens centre to be moved by X=  5.00 V=  3.00
  	Allowance=  1.00
  	MSU=69.00 Disp.X=-29.44 Disp.Y=-15.99
  Centre calculation
  	Thinnest edge at 207
  	Power here is 3.21 (Startpower= 3.21) F1=6.00
  	Dia=68.96@207.00
  	Required Edge = 0.80
  	Front sag=6.83 F1=6.00 6596
  	Back sag=-3.07 F2=-2.79 F2 is Power - F1
  	Subs change=3.76 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=4.56 @207.00 is Subs change + Required Edge
  Increased for knife to 5.00
  	Front=6.00 Centre=5.00 Ref.Index=1600 Start Power=3.21
  	Compensated Front=6.11 compensated for the lens thickness
  Last centre=5.00 This centre=5.00 Difference=0.00
  Final Centre=5.00 Thin Edge=1.20 Thick Edge=4.20
  	Ellipse data:70.00 70.00
  	Ellipse data:70.00 70.00
DrawOval=false
DrawKnife=false
ConventionalEdge=false
DrawShapeCent=false
DrawPD=true
DrawPDht=false
DrawCribShape=false
ShowDims=true
Decx=0
Decy=0
corridor=0
[engine shape]
a=5200
b=3802
dbl=1800
ed=5536
fcirc=0
omacirc=0
edangle=28
longestradius=2768
longestradiusangle=28
upper=1901
lower=1901
nasal=2600
temporal=2600
maxradius=2768
maxradiusangle=2800
invalidradiifound=false
radiilist=sha256 908CFA76D674A450 of 4690 characters
xlist=sha256 E02C8091D496E2E1 of 4690 characters
ylist=sha256 89E5134DB72DAD53 of 4690 characters
[crib shape]
a=0
b=0
dbl=0
ed=0
fcirc=0
omacirc=0
edangle=0
longestradius=0
longestradiusangle=0
upper=0
lower=0
nasal=0
temporal=0
maxradius=0
maxradiusangle=0
invalidradiifound=false
radiilist=sha256 908CFA76D674A450 of 4690 characters
xlist=0 items 
ylist=0 items 
[left engine]
eyecode=1
sph=400
cyl=0
axis=180
add=0
nomdia=0
effdia=0
hprism=0
hpbase=0
vprism=0
vpbase=0
prismthinpercent=0
prismthin=0
prism=0
prismbase=0
Deltafarx=500
Deltafary=300
Deltanearx=500
Deltaneary=300
farpd=3000
nearpd=3000
ht=300
ocht=0
shapea=5200
shapeb=3800
shapeed=5530
shapedbl=1800
framepd=7000
refindex=1600
ochtdir=0
htdir=1
lensform=1
frametype=Plastic
corridor=
hpdir=
vpdir=
workprismfordecent=false
OCtobeondatum=false
BlockOffcentre=false
rotatingseg=false
worktodia=false
Prismthintobeappliedabove=0
Segsize=0
CalcSafetyAllowance=0
Mindiasag=0
FlexibleMaterial=false
sphminus=400
cylminus=0
axisminus=0
sphplus=400
cylplus=0
axisplus=0
Stdsph=332
Stdcyl=0
StdAxis=0
StdShapeAxis=180
ProdAxis=0
decentprism=0
decentprismbase=0
calcprism=0
calcprismbase=180
calcprismradius=2600
front=600
f1=600
f2=-268
power=332
startpower=321
exacta=-268
exactb=-268
CurveA=-279
CurveB=-279
frontsag=774
backsag=-333
prismsub=0
efffront=0
requestfront=-9999
requestcent=0
requestedge=0
Catf1=600
Catf2=-268
CatCalcPrism=0
CatCalcPrismBase=0
CatCalcPrismradius=2600
catcentsub=521
catdia=7000
catedge=80
thisCatCentSub=507
CatMinCentSub=80
thisCatEdge=80
reqdedge=80
centsub=500
prismcentsub=0
thickedge=420
thinedge=120
thickedgeangle=72
thinedgeangle=207
decentrationbyprism=0
msu=6900
calcmsu=6900
radius=2600
hmove=500
vmove=300
inset=0
x=2100
y=-300
diasag=4142
diamsu=4442
CatAngle=1
blankpositionspecified=true
blankh=0
blankv=0
rotateup=0
segtoppos=300
OCpos=300
SGOCUP=0
SGOCIN=0
Hdecmove=0
Vdecmove=0
Asphpercent=100
pdstep=0.5
maxcentsubangle=207
msuangle=208
angle=360
errormessage=
subchange=sha256 2838F1DC75CD5A32 of 1241 characters
calcedge=124*360 0*2
mincent=80*360 0*2
calccent=sha256 2704AD31665FD13B of 1275 characters
catsubchange=427*360 0*2
blankknifedia=sha256 F1E886D72BC7024B of 651 characters
blankknifeedge=sha256 29556B1660ECCCD5 of 507 characters
CalculatedMSU=sha256 5D8EA03536376276 of 1767 characters
edgesub=sha256 9DC0F48D96618847 of 1275 characters
shaperadius=sha256 DFBDD19E93262A15 of 1764 characters
calcradius=sha256 50A4114F54C8C4FB of 1767 characters
minknifedia=7000
minknifeang=360
minknifeedge=59
zeroknifedia=7000
Ellh=7000
Ellw=7000
BetterPrismthin=0
Minthkcderror=9999
Minthkcdnotposs=false
Ovaledgeerror=false
Flakyedge=false
Increaseforknife=0
OvalIncrease=0
PrismDecentfudge=0
frontxyzdata=0,0,0*4736
backxyzdata=0,0,0*4736
CalcAllowance=100
LongShapeRadius=2768
Reqx=500
Reqy=300
Boxht=0
PDht=0
PDHtAng=0
Decx=500
Decy=300
TracedFrame=true
Fullrim=true
Fullrimallowance=0
Lenticular=false
Bowldia=0
carrier=0
Bowlfsag=0
Bowlrsag=0
Carriersag=0
Catsubs=344 355 365 375 386 397 409 421 432 444 457 469 482 494 508 521 536 549 564 578 593 608 624 639 655 671 edge 80
KeepOrigsubs=false
Revformula=false
Indexconversion=0.82999999999999996
ShapePoints=360
UsingChart=false
ExternalCurvesProvided=false
ExternalPrismProvided=false
ExternalResultsProvided=false
RoundBlank=false
rxstep=0.12
debugsource=L_test_orderrules
warnlist=0 lines
errorlist=0 lines
debuglog=213 lines
  Full calculation Shape points to consider = 360
  Durnevel data present
  Blank position H:0.00 V:0.00
  Safety Allowance=0.00
  
  Calculate Centre Displacement
  	Frame PD70.00 Far=30.00 Near=30.00 ShapeA=52.00 ShapeB=38.00 ShapeDBL=18.00
  	Height=3.00 1
  	Lens form=1
  	Position to consider. H= 5.00 V=3.00
  	Blank position is specified in the data
  	Calculated Centre Displacement: H=5.00 V=3.00
  
  Power calculation
  	Power in standard index: Sph=  3.32 Cyl=  0.00 Axis=0
  	Calculate Prism=  0.00 Base=   180
  	Calculate Decent by Prism =     0
  Considering Left eye so prism base = 0
  	Front curve from Durnevel data = 6.00
  Full calculation
  
  Pass 1
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=1.00
  Lenticular = FALSE
  Edge for frame type Plastic = 0.00
  MSU calculation
  	Radius= 27.68 @ 208.00 which is  X=-24.44 Y=-12.99
  	Lens centre to be moved by X=  5.00 V=  3.00
  	Allowance=  1.00
  	MSU=69.00 Disp.X=-29.44 Disp.Y=-15.99
  Centre calculation
  	Thinnest edge at 208
  	Power here is 3.32 (Startpower= 3.32) F1=6.00
  	Dia=69.00@208.00
  	Required Edge = 0.80
  	Front sag=6.84 F1=6.00 6600
  	Back sag=-2.95 F2=-2.68 F2 is Power - F1
  	Subs change=3.89 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=4.69 @208.00 is Subs change + Required Edge
  	Front=6.00 Centre=4.69 Ref.Index=1600 Start Power=3.21
  	Compensated Front=6.11 compensated for the lens thickness
  
  Pass 2
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=1.00
  Lenticular = FALSE
  Edge for frame type Plastic = 0.00
  MSU calculation
  	Radius= 27.68 @ 208.00 which is  X=-24.44 Y=-12.99
  	Lens centre to be moved by X=  5.00 V=  3.00
  	Allowance=  1.00
  	MSU=69.00 Disp.X=-29.44 Disp.Y=-15.99
  Centre calculation
  	Thinnest edge at 207
  	Power here is 3.21 (Startpower= 3.21) F1=6.00
  	Dia=68.96@207.00
  	Required Edge = 0.80
  	Front sag=6.83 F1=6.00 6596
  	Back sag=-3.07 F2=-2.79 F2 is Power - F1
  	Subs change=3.76 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=4.56 @207.00 is Subs change + Required Edge
  	Front=6.00 Centre=4.56 Ref.Index=1600 Start Power=3.22
  	Compensated Front=6.10 compensated for the lens thickness
  Last centre=4.69 This centre=4.56 Difference=0.13
  
  Pass 3
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=1.00
  Lenticular = FALSE
  Edge for frame type Plastic = 0.00
  MSU calculation
  	Radius= 27.68 @ 208.00 which is  X=-24.44 Y=-12.99
  	Lens centre to be moved by X=  5.00 V=  3.00
  	Allowance=  1.00
  	MSU=69.00 Disp.X=-29.44 Disp.Y=-15.99
  Centre calculation
  	Thinnest edge at 210
  	Power here is 3.22 (Startpower= 3.22) F1=6.00
  	Dia=68.98@210.00
  	Required Edge = 0.80
  	Front sag=6.84 F1=6.00 6598
  	Back sag=-3.06 F2=-2.78 F2 is Power - F1
  	Subs change=3.78 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=4.58 @210.00 is Subs change + Required Edge
  	Front=6.00 Centre=4.58 Ref.Index=1600 Start Power=3.22
  	Compensated Front=6.10 compensated for the lens thickness
  Last centre=4.56 This centre=4.58 Difference=0.02
  Final Centre=4.60 Thin Edge=0.80 Thick Edge=3.80
  	Ellipse data:70.00 70.00
  Min thick CD   4.78
  	Ellipse data:70.00 70.00
  
  Pass 4
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=1.00
  Lenticular = FALSE
  Edge for frame type Plastic = 0.00
  MSU calculation
  	Radius= 27.68 @ 208.00 which is  X=-24.44 Y=-12.99
  	Lens centre to be moved by X=  5.00 V=  3.00
  	Allowance=  1.00
  	MSU=69.00 Disp.X=-29.44 Disp.Y=-15.99
  Centre calculation
  	Thinnest edge at 210
  	Power here is 3.22 (Startpower= 3.22) F1=6.00
  	Dia=68.98@210.00
  	Required Edge = 0.80
  	Front sag=6.84 F1=6.00 6598
  	Back sag=-3.06 F2=-2.78 F2 is Power - F1
  	Subs change=3.78 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=4.58 @210.00 is Subs change + Required Edge
  Increased for knife to 4.78
  	Front=6.00 Centre=4.78 Ref.Index=1600 Start Power=3.21
  	Compensated Front=6.11 compensated for the lens thickness
  Last centre=4.58 This centre=4.78 Difference=0.20
  
  Pass 5
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=1.00
  Lenticular = FALSE
  Edge for frame type Plastic = 0.00
  MSU calculation
  	Radius= 27.68 @ 208.00 which is  X=-24.44 Y=-12.99
  	Lens centre to be moved by X=  5.00 V=  3.00
  	Allowance=  1.00
  	MSU=69.00 Disp.X=-29.44 Disp.Y=-15.99
  Centre calculation
  	Thinnest edge at 207
  	Power here is 3.21 (Startpower= 3.21) F1=6.00
  	Dia=68.96@207.00
  	Required Edge = 0.80
  	Front sag=6.83 F1=6.00 6596
  	Back sag=-3.07 F2=-2.79 F2 is Power - F1
  	Subs change=3.76 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=4.56 @207.00 is Subs change + Required Edge
  Increased for knife to 4.78
  	Front=6.00 Centre=4.78 Ref.Index=1600 Start Power=3.21
  	Compensated Front=6.11 compensated for the lens thickness
  Last centre=4.78 This centre=4.78 Difference=0.00
  Final Centre=4.80 Thin Edge=1.00 Thick Edge=4.00
  	Ellipse data:70.00 70.00
  	Oval needs increase in subs 0.10
  	Increase for knife to be 5.00
  	Ellipse data:70.00 70.00
  	Oval needs increase in subs 0.10
  	Increase for knife to be 5.00
  
  Pass 6
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=1.00
  Lenticular = FALSE
  Edge for frame type Plastic = 0.00
  MSU calculation
  	Radius= 27.68 @ 208.00 which is  X=-24.44 Y=-12.99
  	Lens centre to be moved by X=  5.00 V=  3.00
  	Allowance=  1.00
  	MSU=69.00 Disp.X=-29.44 Disp.Y=-15.99
  Centre calculation
  	Thinnest edge at 207
  	Power here is 3.21 (Startpower= 3.21) F1=6.00
  	Dia=68.96@207.00
  	Required Edge = 0.80
  	Front sag=6.83 F1=6.00 6596
  	Back sag=-3.07 F2=-2.79 F2 is Power - F1
  	Subs change=3.76 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=4.56 @207.00 is Subs change + Required Edge
  Increased for knife to 5.00
  	Front=6.00 Centre=5.00 Ref.Index=1600 Start Power=3.21
  	Compensated Front=6.11 compensated for the lens thickness
  Last centre=4.78 This centre=5.00 Difference=0.22
  
  Pass 7
  Fullrim allowance =     0
  Safety Allowance=1.00
  Full rim=TRUE
  Material Minimum Centre=1.00
  Lenticular = FALSE
  Edge for frame type Plastic = 0.00
  MSU calculation
  	Radius= 27.68 @ 208.00 which is  X=-24.44 Y=-12.99
  	Lens centre to be moved by X=  5.00 V=  3.00
  	Allowance=  1.00
  	MSU=69.00 Disp.X=-29.44 Disp.Y=-15.99
  Centre calculation
  	Thinnest edge at 207
  	Power here is 3.21 (Startpower= 3.21) F1=6.00
  	Dia=68.96@207.00
  	Required Edge = 0.80
  	Front sag=6.83 F1=6.00 6596
  	Back sag=-3.07 F2=-2.79 F2 is Power - F1
  	Subs change=3.76 is Front Sag + BackSag + Prism Centre - Prism Sub
  	Centre=4.56 @207.00 is Subs change + Required Edge
  Increased for knife to 5.00
  	Front=6.00 Centre=5.00 Ref.Index=1600 Start Power=3.21
  	Compensated Front=6.11 compensated for the lens thickness
  Last centre=5.00 This centre=5.00 Difference=0.00
  Final Centre=5.00 Thin Edge=1.20 Thick Edge=4.20
  	Ellipse data:70.00 70.00
  	Ellipse data:70.00 70.00
  Considering Left eye so prism base = 180
DrawOval=false
DrawKnife=false
ConventionalEdge=false
DrawShapeCent=false
DrawPD=true
DrawPDht=false
DrawCribShape=false
ShowDims=true
Decx=0
Decy=0
corridor=0
[engine shape]
a=5200
b=3802
dbl=1800
ed=5536
fcirc=0
omacirc=0
edangle=28
longestradius=2768
longestradiusangle=28
upper=1901
lower=1901
nasal=2600
temporal=2600
maxradius=2768
maxradiusangle=2800
invalidradiifound=false
radiilist=sha256 908CFA76D674A450 of 4690 characters
xlist=sha256 E02C8091D496E2E1 of 4690 characters
ylist=sha256 89E5134DB72DAD53 of 4690 characters
[crib shape]
a=0
b=0
dbl=0
ed=0
fcirc=0
omacirc=0
edangle=0
longestradius=0
longestradiusangle=0
upper=0
lower=0
nasal=0
temporal=0
maxradius=0
maxradiusangle=0
invalidradiifound=false
radiilist=sha256 908CFA76D674A450 of 4690 characters
xlist=0 items 
ylist=0 items 
)expected";

// Gives the expected text for the order the test has just run. The pointer is to a string literal,
// so it stays valid for the whole program and the caller must not free it. The test compares it
// with a std::string, which compares the characters and not the addresses. The text fits only a
// session filled by setcalcorder and results made by makecalcresults for the same order. A new
// order needs a text and a case here, an entry in kCalcOrders so that the test runs it, and its
// own branches in calcordername and setcalcorder.
inline const char* calcordersexpected(calcorder order) {
  // There is no default case, so that a compiler set to warn about unhandled enumerators can point
  // here when calcorder gains a value. A default would silence that warning, and the new order
  // would fail only when the test ran.
  switch (order) {
    // This is the one order on the box shape and at index 1.498, where Indexconversion is 1 and
    // the standard powers equal the prescribed ones. If it alone fails, look first at the box
    // trace or the edge and centre rules for that lens; if it alone passes, look at the index
    // conversion or the resampling of the 400-point trace.
    case calcorder::singlevision: return kCalcOrder_singlevision;
    // The one order with Metal as its frame type, minus power and a prescription that differs
    // between the eyes, so it also guards against left and right being swapped.
    case calcorder::minuscylinder: return kCalcOrder_minuscylinder;
    // The one order with an addition, a near PD and prism. A change in how prism is combined, or
    // mirrored for the left eye, shows in this text while the other three have calcprism=0.
    case calcorder::progressive: return kCalcOrder_progressive;
    // The one order whose results pair arrives with per-lens settings already in it. Run with an
    // empty pair it would take the ordinary path, without the knife and oval passes, and could not
    // match this text.
    case calcorder::blankknifeoval: return kCalcOrder_blankknifeoval;
  }
  // An enum class variable can hold a value that has no enumerator, by a cast for example, and the
  // compiler cannot rule that out. Without this return such a call would run off the end of a
  // function that must return a value, which is undefined behaviour. None of the four entries of
  // kCalcOrders gets here.
  return "";
}

}  // namespace brevanth::test
