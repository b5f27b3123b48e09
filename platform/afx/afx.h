// The framework's core: strings, geometry, objects and run-time classes, exceptions,
// collections, files and file search.
#pragma once

#include "AfxCore.h"
#include "AfxString.h"
#include "AfxGeometry.h"
#include "AfxObject.h"
#include "AfxException.h"
#include "AfxCollections.h"
#include "AfxFile.h"
#include "AfxStdioFile.h"
#include "AfxFileFind.h"
