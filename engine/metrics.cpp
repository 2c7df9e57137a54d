/*
 * Converts between device pixels and content units using one uniform scale and the content
 * coordinate of the screen's top left corner, both worked out by letterBox.
 */
#include <algorithm>

#include "engine/runtime.h"

namespace engine {

std::string ContentMetrics::imageSuffix() const {
    if (scale >= 4) return "@4x";
    if (scale >= 2) return "@2x";
    return "";
}

Point ContentMetrics::pixelToContent(float px, float py) const {
    return {px / scale + screenOriginX, py / scale + screenOriginY};
}

Point ContentMetrics::contentToPixel(float cx, float cy) const {
    return {(cx - screenOriginX) * scale, (cy - screenOriginY) * scale};
}

Bounds ContentMetrics::visibleContent() const {
    return {screenOriginX, screenOriginY, screenOriginX + actualContentWidth, screenOriginY + actualContentHeight};
}

// The smaller ratio wins, so all content fits and the spare room is split evenly. Content of
// 320x480 on 640x1136 pixels gets scale 2, visible height 568 and screenOriginY -44.
ContentMetrics ContentMetrics::letterBox(int pixelWidth, int pixelHeight) {
    ContentMetrics m;
    m.pixelWidth = std::max(pixelWidth, 1);
    m.pixelHeight = std::max(pixelHeight, 1);
    m.scale = std::min(m.pixelWidth / m.contentWidth, m.pixelHeight / m.contentHeight);
    m.actualContentWidth = m.pixelWidth / m.scale;
    m.actualContentHeight = m.pixelHeight / m.scale;
    m.screenOriginX = (m.contentWidth - m.actualContentWidth) / 2;
    m.screenOriginY = (m.contentHeight - m.actualContentHeight) / 2;
    return m;
}

}  // namespace engine
