// The draw() of every display object: groups walk their children, leaves hand
// themselves to the renderer.

#include "engine/display.h"
#include "engine/render.h"

namespace engine {

// Children draw from first to last, so later ones cover earlier ones, and the group itself paints
// nothing.
void Group::draw(Renderer& renderer, const Affine& world, float worldAlpha) const {
    // The box is in the group's own coordinates. Push and pop hang on the same test around the
    // loop, which keeps the renderer's clips paired.
    if (clip) renderer.pushClip(*clip, world);
    for (const DisplayPtr& child : children()) {
        // Skipping a child skips its whole subtree, however visible the descendants are.
        if (!child->isVisible || child->alpha <= 0 || child->removed()) continue;
        // Alphas multiply down the tree: a child at 0.5 in a group drawn at 0.5 comes out at 0.25.
        child->draw(renderer, world * child->localTransform(), worldAlpha * child->alpha);
    }
    if (clip) renderer.popClip();
}

void Rect::draw(Renderer& renderer, const Affine& world, float alpha) const { renderer.drawRect(*this, world, alpha); }

void RoundedRect::draw(Renderer& renderer, const Affine& world, float alpha) const {
    renderer.drawRoundedRect(*this, world, alpha);
}

void Circle::draw(Renderer& renderer, const Affine& world, float alpha) const {
    renderer.drawCircle(*this, world, alpha);
}

void Line::draw(Renderer& renderer, const Affine& world, float alpha) const { renderer.drawLine(*this, world, alpha); }

void Image::draw(Renderer& renderer, const Affine& world, float alpha) const {
    renderer.drawImage(*this, world, alpha);
}

void Sprite::draw(Renderer& renderer, const Affine& world, float alpha) const {
    renderer.drawSprite(*this, world, alpha);
}

void Text::draw(Renderer& renderer, const Affine& world, float alpha) const { renderer.drawText(*this, world, alpha); }

void EmbossedText::draw(Renderer& renderer, const Affine& world, float alpha) const {
    renderer.drawEmbossedText(*this, world, alpha);
}

}  // namespace engine
