// CBoardClient. See BoardClient.h.
#include "BoardClient.h"

CBoardClient::CBoardClient() = default;

CBoardClient::~CBoardClient() = default;
