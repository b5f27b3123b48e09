/*
 * Gives the string table probe its numeric ID for LoadStringA.
 */
#pragma once
#define IDS_PLATFORM_PROBE 101
