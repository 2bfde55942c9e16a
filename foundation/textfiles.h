// The system's file routines in one include: text files (textfile.h), lists
// of lines (listfiles.h), whole-file operations (fileops.h) and their I/O
// result codes (ioresult.h). Include the one you need where that is enough.
#pragma once

#include "foundation/fileops.h"
#include "foundation/ioresult.h"
#include "foundation/listfiles.h"
#include "foundation/textfile.h"
