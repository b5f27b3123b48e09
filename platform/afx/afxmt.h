// Synchronisation: CCriticalSection, CEvent, CMutex, CSemaphore, CSingleLock, CMultiLock.
#pragma once

#include "afx.h"
#include "AfxSync.h"
