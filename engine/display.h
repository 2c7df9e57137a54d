#pragma once

// The retained display tree. Parents own their children; everything else keeps
// weak references (or shared handles on purpose) so that removing an object
// really ends it. Coordinates are content units of the 320 by 480 logical screen.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {

class DisplayObject;
class Group;
class Renderer;

enum class TouchPhase { began, moved, ended, cancelled };

struct TouchEvent {
    TouchPhase phase = TouchPhase::began;
    float x = 0, y = 0;            // content coordinates
    float xStart = 0, yStart = 0;  // where this touch began
    int id = 0;                    // finger
    double time = 0;               // engine ms
    DisplayObject* target = nullptr;  // the object the event is delivered to
};

// Returns true when the touch was handled; otherwise it goes on to the object beneath.
using TouchListener = std::function<bool(const TouchEvent&)>;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    float x = 0, y = 0;
    float rotation = 0;  // degrees
    float xScale = 1, yScale = 1;
    float alpha = 1;
    bool isVisible = true;
    // Where the object's own box sits on (x, y): 0 left/top, 0.5 centre, 1 right/bottom.
    // Groups ignore anchors: their origin is their (0, 0).
    float anchorX = 0.5f, anchorY = 0.5f;
    // Receives touches while invisible or fully transparent.
    bool isHitTestable = false;
    // Fill of shapes, tint of images and sprites, colour of text.
    Color fillColor{1, 1, 1, 1};
    // Free label for debugging and for the automation driver.
    std::string name;

    void setFillColor(Color c) { fillColor = c; }
    void scale(float sx, float sy) { xScale *= sx; yScale *= sy; }

    // Natural size before this object's own scale (a group: its children's box).
    virtual float width() const = 0;
    virtual float height() const = 0;

    Group* parent() const { return parent_; }
    bool removed() const { return removed_; }
    // Detaches from the parent and marks this object and its subtree removed:
    // their transitions end without completion, bound timers and listeners go quiet.
    void removeSelf();
    void toFront();
    void toBack();

    void setTouchListener(TouchListener listener) { touchListener_ = std::move(listener); }
    bool hasTouchListener() const { return static_cast<bool>(touchListener_); }
    const TouchListener& touchListener() const { return touchListener_; }

    // Local box (anchors applied), before this object's transform.
    virtual Bounds localBounds() const;
    // Box of the object on the content area; for groups, the union of visible children.
    Bounds contentBounds() const;
    Point localToContent(float lx, float ly) const;
    Point contentToLocal(float cx, float cy) const;
    // This object's transform relative to its parent, and to the content area.
    Affine localTransform() const;
    Affine contentTransform() const;
    // True when a content point falls on this object (its content bounds by default).
    bool hitTest(float cx, float cy) const { return hitTestUnder(contentTransform(), cx, cy); }
    // The same for the object placed by `world`, its content transform worked out by the
    // caller (touch delivery works it out once for a whole tree).
    virtual bool hitTestUnder(const Affine& world, float cx, float cy) const;
    // Visible and not removed all the way up to a root.
    bool isShown() const;

    std::shared_ptr<DisplayObject> ptr() { return shared_from_this(); }
    std::weak_ptr<DisplayObject> weak() { return weak_from_this(); }

    // Drawing: the renderer calls this with the object's content transform and
    // accumulated alpha. Leaf kinds implement it in engine/render_objects.cpp.
    virtual void draw(Renderer& renderer, const Affine& world, float worldAlpha) const = 0;
    virtual bool isGroup() const { return false; }

protected:
    DisplayObject() = default;

private:
    friend class Group;
    void markRemoved();
    Group* parent_ = nullptr;
    bool removed_ = false;
    TouchListener touchListener_;
};

using DisplayPtr = std::shared_ptr<DisplayObject>;

class Group : public DisplayObject {
public:
    static std::shared_ptr<Group> create(Group* parent = nullptr);
    // Children that outlive their group (held elsewhere) are left removed.
    ~Group() override;

    // Appends (on top) or inserts at a 0-based position; takes the child from any old parent.
    void insert(const DisplayPtr& child);
    void insert(std::size_t position, const DisplayPtr& child);
    // Removes the child as removeSelf() does.
    void remove(DisplayObject* child);
    // Detaches without marking removed (re-parenting).
    DisplayPtr detach(DisplayObject* child);
    std::size_t numChildren() const { return children_.size(); }
    // Children are drawn, touched and measured only inside this local box (for groups
    // that are not rotated: a scrolling list's window).
    std::optional<Bounds> clip;
    // The clip box on the content area, when there is one; and for the group placed by `world`.
    std::optional<Bounds> contentClip() const;
    std::optional<Bounds> clipUnder(const Affine& world) const;
    const DisplayPtr& child(std::size_t i) const { return children_[i]; }
    const std::vector<DisplayPtr>& children() const { return children_; }
    void moveToFront(DisplayObject* child);
    void moveToBack(DisplayObject* child);

    float width() const override { return localBounds().width(); }
    float height() const override { return localBounds().height(); }
    Bounds localBounds() const override;
    bool hitTestUnder(const Affine& world, float cx, float cy) const override;
    void draw(Renderer& renderer, const Affine& world, float worldAlpha) const override;
    bool isGroup() const override { return true; }

protected:
    Group() = default;

private:
    std::vector<DisplayPtr> children_;
};

using GroupPtr = std::shared_ptr<Group>;

// The parent of a new object: the given group, or the runtime's stage when null.
Group& parentOrStage(Group* parent);

// Shapes -------------------------------------------------------------------

class Shape : public DisplayObject {
public:
    Color strokeColor{0, 0, 0, 0};
    float strokeWidth = 0;
    void setStrokeColor(Color c) { strokeColor = c; }
};

class Rect : public Shape {
public:
    static std::shared_ptr<Rect> create(Group* parent, float x, float y, float w, float h);
    float w = 0, h = 0;
    float width() const override { return w; }
    float height() const override { return h; }
    void draw(Renderer&, const Affine&, float) const override;

protected:
    Rect() = default;
};

class RoundedRect : public Shape {
public:
    static std::shared_ptr<RoundedRect> create(Group* parent, float x, float y, float w, float h,
                                               float cornerRadius);
    float w = 0, h = 0, cornerRadius = 0;
    float width() const override { return w; }
    float height() const override { return h; }
    void draw(Renderer&, const Affine&, float) const override;

protected:
    RoundedRect() = default;
};

class Circle : public Shape {
public:
    static std::shared_ptr<Circle> create(Group* parent, float x, float y, float radius);
    float radius = 0;
    float width() const override { return 2 * radius; }
    float height() const override { return 2 * radius; }
    void draw(Renderer&, const Affine&, float) const override;

protected:
    Circle() = default;
};

// A polyline through points given relative to (x, y); drawn with strokeColor and
// strokeWidth (fillColor is unused). Anchors do not apply.
class Line : public DisplayObject {
public:
    static std::shared_ptr<Line> create(Group* parent, std::vector<Point> points, float strokeWidth,
                                        Color color);
    std::vector<Point> points;
    float strokeWidth = 1;
    Color strokeColor{1, 1, 1, 1};
    void append(Point p) { points.push_back(p); }
    float width() const override { return localBounds().width(); }
    float height() const override { return localBounds().height(); }
    Bounds localBounds() const override;
    void draw(Renderer&, const Affine&, float) const override;

protected:
    Line() = default;
};

// Images -------------------------------------------------------------------

// Where an image file is looked up.
enum class BaseDir { resources, documents };

struct ImageOptions {
    std::string file;                 // e.g. "images/dot_blue.png"; "@2x"/"@4x" chosen by scale
    BaseDir baseDir = BaseDir::resources;
    float width = 0, height = 0;      // displayed size; 0 keeps the file's own (1x) size
};

class Image : public DisplayObject {
public:
    // A file that does not load logs one line and shows a visible placeholder;
    // loaded() tells which. The size is the file's 1x size unless given.
    static std::shared_ptr<Image> create(Group* parent, const ImageOptions& options);
    const std::string& file() const { return file_; }
    BaseDir baseDir() const { return baseDir_; }
    bool loaded() const { return loaded_; }
    float w = 0, h = 0;
    float width() const override { return w; }
    float height() const override { return h; }
    void draw(Renderer&, const Affine&, float) const override;

protected:
    Image() = default;

private:
    std::string file_;
    BaseDir baseDir_ = BaseDir::resources;
    bool loaded_ = false;
};

// A sheet of equal frames laid out left to right, top to bottom.
struct ImageSheet {
    std::string file;
    int frameWidth = 0, frameHeight = 0;  // 1x pixels
    int numFrames = 1;
};

struct SpriteSequence {
    std::string name;
    int start = 1;      // first frame, 1-based
    int count = 1;
    double time = 0;    // ms for the whole sequence; 0 = one frame per 1000/60 ms
    int loopCount = 0;  // 0 = forever
};

class Sprite : public DisplayObject {
public:
    static std::shared_ptr<Sprite> create(Group* parent, const ImageSheet& sheet,
                                          std::vector<SpriteSequence> sequences = {});
    // Shows one frame (1-based) and stops any sequence.
    void setFrame(int frame);
    void setSequence(const std::string& name);
    void play();
    void pause();
    bool isPlaying() const;
    // The frame on show now (1-based), worked out from the engine clock.
    int frame() const;
    const ImageSheet& sheet() const { return sheet_; }
    float w = 0, h = 0;  // displayed size of one frame
    float width() const override { return w; }
    float height() const override { return h; }
    void draw(Renderer&, const Affine&, float) const override;

protected:
    Sprite() = default;

private:
    ImageSheet sheet_;
    std::vector<SpriteSequence> sequences_;
    int sequence_ = -1;
    int frame_ = 1;
    bool playing_ = false;
    double startedAt_ = 0;
    double pausedAt_ = 0;
};

// Text ---------------------------------------------------------------------

struct TextOptions {
    std::string text{};
    float x = 0, y = 0;
    std::string font{};  // font file under the resources, e.g. "fonts/Comfortaa-Bold.ttf"; empty = system font
    float fontSize = 14;
    Color color{1, 1, 1, 1};
};

class Text : public DisplayObject {
public:
    static std::shared_ptr<Text> create(Group* parent, const TextOptions& options);
    void setText(std::string text);
    const std::string& text() const { return text_; }
    const std::string& font() const { return font_; }
    float fontSize() const { return fontSize_; }
    // Size of the rendered line in content units, measured independently of device scale.
    float width() const override;
    float height() const override;
    void draw(Renderer&, const Affine&, float) const override;
    // Bumped whenever the rendered look changes, so the renderer can cache.
    unsigned version() const { return version_; }

protected:
    Text() = default;
    // Shared by the create() of Text and EmbossedText.
    void init(const TextOptions& options);
    void measure();
    std::string text_;
    std::string font_;
    float fontSize_ = 14;
    float measuredW_ = 0, measuredH_ = 0;
    unsigned version_ = 0;
};

// Text with a highlight copy one unit below-right and a shadow copy one unit above-left.
class EmbossedText : public Text {
public:
    static std::shared_ptr<EmbossedText> create(Group* parent, const TextOptions& options);
    Color highlight{1, 1, 1, 1};
    Color shadow{0, 0, 0, 0};
    void setEmbossColor(Color highlightColor, Color shadowColor) {
        highlight = highlightColor;
        shadow = shadowColor;
    }
    void draw(Renderer&, const Affine&, float) const override;

protected:
    EmbossedText() = default;
};

}  // namespace engine
