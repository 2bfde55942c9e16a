"""The names scripts/readcalls takes as no read, although its rules find
them: the name rule (a read's verb) or the call graph (rows reach it)."""

import re

# Names the rule takes that are no read of stored data.
NOT_READS = {
    # The current row of a result already read, copied into the row record or
    # a field: the read was the open or find that placed the row.
    "readdata", "readrecord", "loadfields", "readkeyvalues", "readutf8field", "readzyrecord",
    "getfield", "getfieldasansi", "getfieldasansichar", "getfieldasbool", "getfieldaschar",
    "getfieldasint", "getfieldasint64", "getfieldasreal", "getfieldassetbool", "getfieldasshort",
    "read",  # a column of the current row (jarcolumns.h)
    "findfieldnumbers", "FindFieldnamenumber", "Getfieldnames", "ReadableKey",
    # Answers from memory: flags, names, the read answer itself.
    "readcame", "opened", "getname", "getreadback", "getAttribute",
    "getWholesaleattribute", "getordertypefromattribute", "findcodefieldlen",
    "findproductfieldlen", "findsupplierfieldlen", "getconfig", "getcurrencysymbol",
    # Look-ups in lists the caller or the object already holds, and lists
    # set in memory.
    "findcustomersetting", "loadthestandardsettings", "loadaddframedata",
    # A file loaded into a table: a write.
    "LoadfromCSV",
    # Scripts of statements run for their writes, and a module's run.
    "runsqlfromfile", "runsqlfromcommand", "runordermodule",
    # Connections and log files: no stored data of the layers.
    "OpenSQLConnection", "openzyconnection", "openlogfile",
}

# Functions of the layers the call graph finds reading that are no read for
# their callers: rows are read on the way to a write, a close or a
# connection (a key checked, a row read back, a counter moved, a table's
# columns compared before an ALTER), and the caller answers for the write's,
# close's or connection's failure, which the read's failure is. Every other
# function the graph finds reading is listed, whatever its name.
GRAPH_NOT_READS = {
    # Writes: rows added, changed, deleted or numbered.
    "AddAutoComment", "AddComment", "AddCommentTime", "AddSendout", "ApplySendOutExtract",
    "RecordSentback", "RemoveSendout", "SetAttribute", "Updatenextautonum", "CreateRoom",
    "add_data", "adddata", "addemailmessage", "adderp", "adderplog", "addlocation", "addnumbered",
    "addreadback", "addrecord", "addwithnextdefnumber", "addwithnextponum", "addwithnextservicenumber",
    "applyorderchanges", "assignnextautotray", "begincounterday", "settledcounterday", "startcounterday",
    "deleteconsignment", "deleteid", "deleteinactivechases", "deletepricesforcustomerproductlist",
    "deleterecord", "recordmapping", "recordopcmapping", "removebefore", "savedata", "setbool",
    "setdiscount", "setid", "setmatchingid", "setupdatemode", "setworkingday", "updatecustomerdata",
    "updatedata", "updaterecord", "updatetrace", "updatetray", "updateused", "writerecord",
    "writetrace", "zywritenow", "zywriterow", "cleartrace", "cleartray", "makesnap",
    # Pending rows written before a selection or a close.
    "flush", "flushpending", "forceflush", "applybeforeselection", "done", "release",
    # Statements run for their writes, and tables made, changed, emptied or dropped.
    "ExecSQL", "ExecSQLRequest", "ExecSQLstr", "zyexecsql", "ExportSQL", "ImportSQL",
    "ImportSQLwithoutUses", "importsql1", "AlterTable", "Altertable", "altertable", "Addnewfield",
    "Addnewindex", "Amendfields", "CreateTable", "Recreate", "Droptable", "Empty_table", "Emptytable",
    "cleartemporarytables", "cleartemptables", "createzytable",
    # Closes (the pending rows written first) and objects made.
    "CloseBackOrder", "CloseChase", "CloseConsignment", "CloseCourier", "CloseCycleCount", "CloseERP",
    "CloseHotel", "CloseInvAlloc", "CloseInvSnap", "CloseInvoice", "CloseLocation", "CloseMessage",
    "CloseSendOut", "CloseTray", "CloseVCA", "clearcds", "close", "closeandreopen", "closecds",
    "closedown", "closeifopen", "closesql", "closezydataapp", "closezydatabase", "clone", "make",
    "makezydataapp",
    # Connections, and the handlers run when one opens.
    "Checkconnection", "DropConnection", "RestoreConnection", "ResetSQL", "initialisesql", "resetconnection",
    "connectcdsSettings", "connectcdsTarvemond", "Setcdsetc", "SQLJobsdbAfterOpen",
    "SQLSettingsdbAfterOpen", "SQLTarvemonddbAfterOpen", "ZQTarvemonddbAfterOpen",
}
# The tables' creators: writes of a table's definition.
CREATES = re.compile(r"^create\w*table$", re.IGNORECASE)

# Reads inside the layers whose calls are listed: the layer keeps the value
# for the module's life or prints it, so a read that failed stays in what it
# shows (the lab's settings on every purchase order and job page).
KEPT_IN_LAYERS = {"readsetting"}

# The settings' look-ups that answer a default for a setting not held.
DEFAULT_LOOKUPS = {"findid", "findid2", "findbool", "findbool2", "findtrueid", "findfolder"}
