// The masked-blend routines the tables of blitlevel.cpp hold. m is the mask byte, o the opacity,
// s and d the source and destination channel; all divisions are integer divisions.
#pragma once

#include "engine/libs/DDrawMgr/blitlevel.h"

// 32 bits, level 0: a = m * o / 255 (or m); a <= 1 leaves the pixel, else each of blue, green,
// red = (s * a + d * (256 - a)) >> 8; the fourth byte stays.
void Blit32PlainOpacity(const BlitArgs& args);
void Blit32PlainMask(const BlitArgs& args);
// 32 bits, higher levels: a = ((m + 1) * (o + 1) + 255) >> 8 (or m + 1), 1..256; 256 copies the
// source pixel, 1 leaves the pixel, else each channel = (s * a + d * (257 - a)) >> 8, fourth byte 0.
void Blit32VecOpacity(const BlitArgs& args);
void Blit32VecMask(const BlitArgs& args);
// 24 bits: a = m * o / 255 (or m); each channel = (s * a + d * (255 - a)) / 255.
void Blit24Opacity(const BlitArgs& args);
void Blit24Mask(const BlitArgs& args);
// 16 bits: t = 255 - m * ((o - 1) & 255) / 255 (or 255 - m); 255 leaves the pixel, 0 copies the
// source pixel, else each five-bit channel = (d * L + s * (32 - L)) >> 5 with L = t >> 3 (a 565
// green blends its upper five bits and ends with its lowest bit 0).
void Blit555Opacity(const BlitArgs& args);
void Blit555Mask(const BlitArgs& args);
void Blit565Opacity(const BlitArgs& args);
void Blit565Mask(const BlitArgs& args);
