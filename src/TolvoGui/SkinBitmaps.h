#pragma once

/// The skin's bitmap files, and the pieces that are cut from them.

#include "TolvoGui/DIB.h"
#include "TolvoGui/DIBPal.h"

#include <memory>
#include <string>

/// Reads a BMP file of the folder; null when that fails. `palette`, when given, receives the image's palette or null.
std::unique_ptr<CDIB> LoadDIBFile(const std::string& fileName, const std::string& folder,
                                  std::unique_ptr<CDIBPal>* palette = nullptr);

/// Loads the BMP file among those of the folder that are called `name` with some extension; null when there is none.
std::unique_ptr<CDIB> FindAndLoadBitmap(const std::string& name, const std::string& folder);

/// A control's piece of a skin of 8 or 24 bits a pixel; empty when there is no such piece.
CDIB CutSkinImage(const CDIB* skin, const CRect& rect);

/// Cuts the rectangle of a key out of both skin images and stacks the pieces under the two composites, which the first
/// strip creates. Answers the strip's place in the composites; `offset` becomes what moves skin coordinates there.
/// A missing key gives an empty rectangle and changes nothing.
CRect AppendSkinStrip(const char* section, const char* key, const CDIB* skinOff, const CDIB* skinOn,
                      std::unique_ptr<CDIB>& compositeOff, std::unique_ptr<CDIB>& compositeOn, CPoint& offset);
