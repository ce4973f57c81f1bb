// Everything of the host root library in one include.
#pragma once
#include "NyExceptions.h"
#include "NyObject.h"
#include "NyString.h"
#include "VAArray.h"
#include "bmManager.h"
#include "ch03Manager.h"
#include "dbChannel.h"
#include "rsManager.h"
