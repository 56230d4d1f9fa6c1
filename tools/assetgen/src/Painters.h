#pragma once
// The painters: each draws one kind of picture into a w x h Cairo context
// (origin top left, y down), steered by the catalog's parameters.
#include "Draw.h"
#include "Params.h"

#include <functional>
#include <map>
#include <string>

namespace assetgen {

using Painter = std::function<void(cairo_t* cr, double w, double h, const Params& p)>;
using PainterRegistry = std::map<std::string, Painter>;

void registerTreatPainters(PainterRegistry& r);
void registerBoardPainters(PainterRegistry& r);
void registerUiPainters(PainterRegistry& r);
void registerEffectPainters(PainterRegistry& r);
void registerScenePainters(PainterRegistry& r);
void registerCharacterPainters(PainterRegistry& r);

const PainterRegistry& painters();

// Shared pieces some painters reuse.
void paintTreat(cairo_t* cr, double w, double h, int kind, int dirt);
void paintStar(cairo_t* cr, double cx, double cy, double r, const Color& c, bool dull = false);
void paintCoin(cairo_t* cr, double cx, double cy, double r);
void paintHeart(cairo_t* cr, double cx, double cy, double size, const Color& c);
void paintTick(cairo_t* cr, double cx, double cy, double size);
void paintGinger(cairo_t* cr, double cx, double cy, double size, int color, bool smile);
void paintTimeBomb(cairo_t* cr, double cx, double cy, double size, int color);
void paintButtonBase(cairo_t* cr, double x, double y, double w, double h, const Color& c);
void paintPanel(cairo_t* cr, double x, double y, double w, double h, const Color& fill, const Color& rim);
void paintWrappedCandy(cairo_t* cr, double cx, double cy, double size, int color);
void paintColorBall(cairo_t* cr, double cx, double cy, double r);

} // namespace assetgen
