// The session's table of named message texts.
//
// The order rules and screens show these texts in the user's language: each
// field holds the translation of its English default through the "Shared"
// language file, or the default itself when the file has none. Two fields
// (Y below) are never loaded and stay empty.
#pragma once

#include <string>

namespace brevanth {

// A forward declaration is enough because this header only passes a pointer to the class;
// messages.cpp includes the language header to call it. The list below is one logical line joined
// by backslashes, so every entry but the last must end in one, and a "//" comment inside it would
// swallow all the entries after it. The field list is the single place to add or remove a message:
// the struct below and the loading in readmessages are both expanded from it and cannot drift
// apart.
class langmessdefn;

// X(field, English default) for the loaded fields, Y(field) for the two
// that stay empty, in declaration order.
#define BREVANTH_USERCONST_MESSAGES(X, Y) \
  X(mustbenumericmess, "Must be numeric") \
  X(errbelowminvalmess, "Below Minimum value") \
  X(errabovemaxvalmess, "Above Maximum value") \
  X(errwrongstepmess, "Has to be in steps of") \
  X(errInvalidformatmess, "Is not in correct format") \
  X(Needsasignmess, "needs a sign") \
  X(Minuscylmess, "has to be in minus cyl") \
  X(errorsdetectedmess, "The following errors have been detected") \
  X(Largepowermess, "Click here to confirm large power") \
  X(Differentsphmess, "Click here to confirm different sph signs") \
  X(Differentcylmess, "Click here to confirm different cyl signs") \
  X(DifferentAddmess, "Please confirm different adds") \
  X(Pleaseenterspheremess, "Please enter sphere") \
  X(Smalldepthmess, "Click here to confirm small depth") \
  X(Smallwidthmess, "Click here to confirm small width") \
  X(Smallheightmess, "Click here to confirm height below recommended") \
  X(Tooneartopmess, "Click here to confirm height above recommended") \
  X(Smalldblmess, "Click here to confirm small DBL") \
  X(Smallheightconfirmedmess, "Low.Ht.OK") \
  Y(Bigheightconfirmedmess) \
  X(NotAvailablemess, "Click to confirm Place Order") \
  X(Horizontalprismdirectionneededmess, "Horizontal Prism direction needed") \
  X(Verticalprismdirectionneededmess, "Vertical Prism direction needed") \
  X(Lensclickmess, "Click here to select lens") \
  X(Enterrightlensmess, "Click here to enter RIGHT Lens") \
  X(Enterleftlensmess, "Click here to enter LEFT Lens") \
  X(ClickSpecinsmess, "Click to enter Special Instructions") \
  X(StdSpecinsmess, "Special Instructions") \
  X(ClickPrismmess, "Click to enter Prism") \
  X(StdPrismmess, "Prism") \
  X(Selectmess, "Select ") \
  X(Selectshapemess, "Select Shape") \
  X(Shapebelowpdmess, "Shape size below PD") \
  X(notcompatiblemess, "are not compatible") \
  X(Lensmustbeselectedmess, "Please select a lens") \
  Y(JobReferenceMess) \
  X(Blankjobreferencemess, "needs a value") \
  X(InvalidOrdertypemess, "needs to be selected") \
  X(Enterframedescripmess, "Please enter frame description") \
  X(Selectframemess, "Select frame by clicking") \
  X(Centreandedgebothcannotbesetmess, "both cannot be set") \
  X(Inappropriatemess, "is not appropriate") \
  X(OKtoclosemess, "OK to close this screen?") \
  X(Invalidcharinreferencemess, "Sorry, but Reference contains invalid characters eg * & . ? / \\") \
  X(Creatingmess, "Creating") \
  X(Downloadingmess, "Downloading") \
  X(Busymess, "Busy") \
  X(orderonfilemess, "Reference already used") \
  X(orderinprocessmess, "Reference in use") \
  X(orderenteredtodaymess, "Reference used today") \
  X(Differentlensesmess, "Warning, different lenses") \
  X(DifferentMatCoatmess, "Different Material/Coatings are not allowed") \
  X(DifferentTintMess, "Different tints are not allowed") \
  X(Axiswithzerocylmess, "Warning, Axis but zero cyl!") \
  X(Axisrequiredmess, "Axis required") \
  X(ZeroAxisNotAllowedMess, "Zero is axis not allowed") \
  X(Addrequiredmess, "Add required") \
  X(Invalidmess, "Invalid") \
  X(Differentmess, "Different") \
  X(Clickonshapemess, "Click on a standard shape picture") \
  X(Draftsavedmess, "Draft saved") \
  X(PlacedinQueuemess, "Placed in Queue") \
  X(updatingdatabasemess, "Updating Database") \
  X(Transmittingordermess, "Transmitting Order") \
  X(processingrefmess, "Duplicate call detected") \
  X(emailordermess, "Sending Email to the lab") \
  X(completingupdatemess, "Completing Update") \
  X(NeedsPDmess, "Needs PD") \
  X(NeedsShapemess, "Shape is required") \
  X(NeedsBothRXMess, "Needs an RX for both eyes") \
  X(Ordernumbermess, "Order number:") \
  X(Incompatiblehtmess, "Height and direction are not compatible") \
  X(HtBelowMinimummess, "Height below minimum") \
  X(HtAboveminimumFromTopmess, "Height is too near the top of the frame for this lens") \
  X(Framebtoosmallmess, "Frame depth is below needed for this lens") \
  X(Onlyonepdforsvmess, "Only one PD on Single Vision") \
  X(Polishcodemess, "PO") \
  X(Polishdescripmess, "Polish") \
  X(TraceRequiredmess, "A Trace is required") \
  X(Lenshasmultiplecorridorsmess, "Lens has multiple corridor fittings, please confirm") \
  X(Reduceddianotallowedmess, "Reduced diameter not allowed, please use shape or diameter:") \
  X(RemoteEdgeOnlyallowedforthisLensmess, "Remote Edge only allowed for this lens") \
  X(RemoteEdgenotallowedforthisLensmess, "Remote Edge not allowed for this lens") \
  X(LensandFramenotcompatiblemess, "Lens is not compatible with this frame") \
  X(CoatingandFramenotcompatiblemess, "Coating is not compatible with this frame") \
  X(TintingandFramenotcompatiblemess, "Tinting is not compatible with this frame") \
  X(UVandFramenotcompatiblemess, "UV is not compatible with this frame") \
  X(ConfirmUncutOrdermess, "Please confirm order is for Uncut lenses") \
  X(ConfirmOrQuoteMess, "Please confirm order status") \
  X(ConfirmMess, "Confirmed Order") \
  X(QuoteMess, "Quotation Only") \
  X(WebOrManualOrderMess, "Order on Web or place manually") \
  X(ConfirmPrintOrderMess, "Print Order") \
  X(OrderOnWebMess, "Web") \
  X(OrderManuallyMess, "Manual") \
  X(Pleasetickacceptmess, "Confirmation of accuracy and terms has not been ticked") \
  X(LabDoesNotAllowSendInFrameAndDiameterMess, "Lab does not allow send in frame to diameter") \
  X(Missingmess, "Missing") \
  X(Continuemess, "Continue?") \
  X(Wantedmess, "wanted") \
  X(Yesmess, "Yes") \
  X(Nomess, "No") \
  X(Namemess, "Name") \
  X(Valuemess, "Value") \
  X(RequestOrderDatemess, "Request for Order Delivery Date") \
  X(InvalidCatalogueDiametermess, "Ordered diameter (xx) is not in the catalogue, use (yy)") \
  X(OrderDiatoosmallmess, "Ordered diameter is too small") \
  X(JobMess, "Job") \
  X(TrayMess, "Tray") \
  X(Totalmess, "Total") \
  X(InvalidUserMess, "There is a problem with the user login") \
  X(BothEyesMess, "Both eyes need to be traced for this frame and order type") \
  X(HolesNeeded, "Drill data missing from OMA file") \
  X(OvalHeightTooSmallMess, "Oval vertical dimension too small") \
  X(OvalDimensionsTooDifferentMess, "Difference between oval horizontal and vertical values too big") \
  X(Referencemess, "Reference") \
  X(Ordertypemess, "Order Type") \
  X(Sourcemess, "Source") \
  X(Rightmess, "Right") \
  X(Leftmess, "Left") \
  X(PDMess, "PD") \
  X(NearPDMess, "Near PD") \
  X(HeightMess, "Height") \
  X(Directionmess, "Direction") \
  X(Basemess, "Base") \
  X(Edgemess, "Edge") \
  X(Centremess, "Centre") \
  X(Diametermess, "Diameter") \
  X(Spheremess, "Sphere") \
  X(Cylindermess, "Cylinder") \
  X(Axismess, "Axis") \
  X(Additionmess, "Addition") \
  X(Horizontalmess, "Horizontal") \
  X(Verticalmess, "Vertical") \
  X(Decentrationmess, "Decentration") \
  X(Inactivetimemess, "Session time expired") \
  X(LargeDiffMess, "There is a large difference in ") \
  X(Corridormess, "Corridor") \
  X(ShowMessageMessage, "ShowMessageMessage") \
  X(Prioritymess, "Priority") \
  X(Oddcoloursmess, "There has to be the same colour/material.") \
  X(Odddesignsmess, "There has to be the same design.") \
  X(Oddtreatmess, "There has to be the same treatment") \
  X(Oddcorridorsmess, "There has to be the same corridor.") \
  X(CannotMixFinishedmess, "Cannot Mix Rx and Stock lenses") \
  X(Invalidbaseforpowermess, "Invalid Power for Base") \
  X(Toomanycharactersmess, "Too many characters") \
  X(Lensesreceivedmess, "Lenses received") \
  X(Jobreceivedmess, "Job Received") \
  X(Missingtracemess, "Missing trace") \
  X(InsufficientPointsmess, "Insufficient Points") \
  X(FrameReceivedmess, "Frame Received") \
  X(LocalManufmess, "Local")

// The members come from expanding the field list, in list order, with one string for each X or Y
// entry. For example X(Yesmess, "Yes") becomes the member Yesmess here and a load of Yesmess with
// "Yes" in readmessages. Renaming an entry renames the member, so code that uses the old name
// stops compiling. The default texts are taken literally: "Select " and "There is a large
// difference in " end in a space that is part of the message, and the doubled backslash in
// Invalidcharinreferencemess stands for one character.
struct userconstdefn {
// The "..." takes the English default and drops it, since a member declaration has no use for it.
// A newly made table therefore holds empty strings, not the defaults, until readmessages has run.
// A comma inside a quoted default, as in "Warning, different lenses", does not split the argument.
#define BREVANTH_MESS_FIELD(name, ...) std::string name;
// Y entries carry no default text, so their macro takes the name alone. They still become ordinary
// members: code can name them and reads an empty text unless something assigns one.
#define BREVANTH_MESS_EMPTY(name) std::string name;
  // Each expansion brings its own semicolon, so none follows here. The two helper macros are
  // undefined straight afterwards to keep them out of the files that include this header, while
  // the list macro has to stay defined because messages.cpp expands it again.
  BREVANTH_USERCONST_MESSAGES(BREVANTH_MESS_FIELD, BREVANTH_MESS_EMPTY)
#undef BREVANTH_MESS_FIELD
#undef BREVANTH_MESS_EMPTY
};

// Holds the table by value, so copying this struct copies every message string; pass it by
// reference, as readmessages does. That function reaches the fields through inpmess and changes
// them in place.
struct tmessagesdefn {
  userconstdefn inpmess;
};

// Fills every loaded field with the translation of its default; without a
// translator every loaded field takes its English default.
void readmessages(tmessagesdefn& messdata, langmessdefn* translator);

}  // namespace brevanth
