/*
 * Shows the chat messages of the state tree as a scrolling column of bubbles whose text can be
 * selected across messages and copied. Tree changes and resizes lead to rebuild, which lays out
 * every bubble and button afresh and scrolls to the end. Content then paints from those stored
 * layouts, and hitTest uses the same geometry to turn mouse points into text positions. A
 * selection is the pair anchor and caret, each a bubble index with a character index, so it is
 * valid only until the next rebuild. Mouse, keyboard and popup menu all act on that pair.
 */
#include "tools/cvt/ui/ChatMessageList.h"

#include "platform/KeyModifiers.h"
#include "tools/cvt/model/ChatMessage.h"
#include "tools/cvt/model/Ids.h"
#include "ui/gfx/FontStyle.h"

namespace cvt
{
namespace
{
    // Inset of the text from each bubble edge. Painting, hit testing and selection all add it, and
    // the 14.0f in rebuild is twice this value, so they must change together.
    constexpr float bubblePadding = 7.0f;
    constexpr float textHeight = 14.0f;

    bool isDeveloperRole (const juce::String& role) { return role == "devContext" || role == "devToolCall"; }

    /** The first character of each glyph of a run: one character per glyph when
    the counts agree, else spread evenly. */
    int glyphCharacter (const juce::TextLayout::Run& run, int glyph)
    {
        // With 6 characters and 4 glyphs, the glyphs start at characters 0, 1, 3 and 4, because
        // the division rounds down.
        const auto characters = run.stringRange.getLength();
        const auto glyphs = run.glyphs.size();
        if (glyphs == characters || glyphs == 0)
            return run.stringRange.getStart() + glyph;
        return run.stringRange.getStart() + glyph * characters / glyphs;
    }

    // One past the glyph's last character: where the next glyph starts, or the end of the run for
    // the last glyph.
    int glyphEndCharacter (const juce::TextLayout::Run& run, int glyph)
    {
        return glyph + 1 < run.glyphs.size() ? glyphCharacter (run, glyph + 1) : run.stringRange.getEnd();
    }
} // namespace

//==============================================================================
ChatMessageList::ChatMessageList (State s, UiServices uiServices)
    : state (s), stateTree (s.getTree()), services (std::move (uiServices))
{
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (8);
    // The viewport must not delete content, which is a member of this list.
    viewport.setViewedComponent (&content, false);
    addAndMakeVisible (viewport);
    // JUCE ties listeners to the ValueTree object they were added to, so the list registers on its
    // own member and removes itself from that same object.
    stateTree.addListener (this);
}

ChatMessageList::~ChatMessageList()
{
    stateTree.removeListener (this);
    content.buttons.clear();
}

juce::String ChatMessageList::getActionLabel (const juce::String& id)
{
    if (id == "signIn")
        return "Sign in";
    if (id == "update")
        return "Download update";
    if (id == "feedback")
        return "Send Feedback";
    return id;
}

// Unknown roles get the grey of the last line. The light fills belong to assistant and proposal,
// which rebuild pairs with dark text; a changed fill has to stay readable with that choice.
juce::Colour ChatMessageList::getBubbleColour (const juce::String& role)
{
    if (role == "user")
        return Constants::kMainColorDark;
    if (role == "assistant")
        return juce::Colour (0xffedeff3);
    if (role == "proposal")
        return juce::Colour (0xfff9d023);
    if (role == "error")
        return juce::Colour (0xffe0564b);
    return juce::Colour (0xff5a6070);
}

juce::String ChatMessageList::getRoleLabel (const juce::String& role)
{
    if (role == "user")
        return "You";
    if (role == "assistant" || role == "proposal")
        return "Assistant";
    if (role == "error")
        return "Error";
    return "Info";
}

void ChatMessageList::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xd91b1f27));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);
}

// The viewport gets its new size first, because rebuild takes the wrapping width from it.
void ChatMessageList::resized()
{
    viewport.setBounds (2, 2, juce::jmax (0, getWidth() - 4), juce::jmax (0, getHeight() - 4));
    rebuild();
}

// Creates one button per id in a row from x0, y0 and returns the row's width, gaps included:
// widths 60 and 80 give 146. The caller needs that width to size the bubble, and moves the buttons
// once the bubble's place is known.
float ChatMessageList::addActionButtons (juce::ValueTree, const juce::StringArray& ids, float x0, float y0)
{
    const juce::Font measuring (textHeight);
    float x = x0;
    float total = 0.0f;
    for (int i = 0; i < ids.size(); ++i)
    {
        const auto id = ids[i];
        auto button = std::make_unique<GadgetButton>();
        button->text = getActionLabel (id);
        button->backgroundColour = id == "signIn" ? Constants::kMainColorDark : juce::Colour (0xff3a3f4b);
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (measuring, button->text, 0.0f, 0.0f);
        const auto width = glyphs.getBoundingBox (0, -1, true).getWidth() + 22.0f;
        button->setBounds (juce::Rectangle<float> (x, y0, width, 24.0f).toNearestInt());
        button->onClick = [self = juce::WeakReference<ChatMessageList> (this), id]
        {
            // The action may change the messages, and the rebuild that follows destroys this
            // button. Posting the call lets the click handler finish first; the weak reference
            // covers a list deleted before the message arrives.
            juce::MessageManager::callAsync ([self, id]
                                             {
                if (auto* list = self.get())
                    if (list->onAction)
                        list->onAction (id); });
        };
        content.addAndMakeVisible (*button);
        content.buttons.push_back (std::move (button));
        total += width + (i > 0 ? 6.0f : 0.0f);
        x += width + 6.0f;
    }
    return total;
}

// Lays out all messages from top to bottom. Each bubble is as wide as its longest line or button
// row needs, up to 82% of the width inside the margins: a width of 400 allows 314.88.
void ChatMessageList::rebuild()
{
    const auto W = (float) viewport.getMaximumVisibleWidth();
    const auto maxW = juce::jmax ((W - 16.0f) * 0.82f, 60.0f);

    // Selection positions index the bubbles about to be replaced, so they are reset. Clearing
    // dragging makes mouseDrag ignore the rest of a drag in progress.
    content.anchor = content.caret = {};
    content.dragging = false;
    content.bubbles.clear();
    content.buttons.clear();

    float y = 8.0f;
    auto messages = state.getMessagesTree();
    for (const auto& child : messages)
    {
        const ChatMessage message (child);
        auto role = message.getRole();
        if (role.isEmpty())
            role = "info";
        // Developer messages get no bubble, so a bubble's index can differ from its message's
        // index in the tree.
        if (isDeveloperRole (role))
            continue;
        const auto text = message.getText();
        const auto ids = message.getActionList();

        juce::AttributedString attributed;
        attributed.setWordWrap (juce::AttributedString::byWord);
        const bool darkText = role == "assistant" || role == "proposal";
        attributed.append (text, gfx::getFontOfHeight (gfx::FontStyle::Body, textHeight), darkText ? juce::Colour (0xff111111) : juce::Colours::white);
        Bubble bubble;
        bubble.role = role;
        bubble.text = text;
        bubble.layout.createLayout (attributed, maxW - 14.0f);

        // Measures the widest wrapped line; starting at 1 keeps a width for empty text.
        float textW = 1.0f;
        for (int i = 0; i < bubble.layout.getNumLines(); ++i)
            textW = juce::jmax (textW, 1.0f + bubble.layout.getLine (i).getLineBoundsX().getEnd());
        const auto textH = bubble.layout.getHeight();
        auto h = textH + 14.0f;

        // Buttons of all messages share one vector; those added from this index on belong to the
        // current bubble.
        const auto firstButton = content.buttons.size();
        float rowW = 0.0f;
        if (! ids.isEmpty())
        {
            rowW = addActionButtons (child, ids, 0.0f, 0.0f);
            // Room for the button row: a gap of 6 above buttons 24 high.
            h += 30.0f;
        }

        const auto w = juce::jmin (juce::jmax (rowW, textW) + 14.0f, maxW);
        // User bubbles sit against the right margin, others against the left.
        const auto x = role == "user" ? (W - 8.0f) - w : 8.0f;

        auto bx = x + bubblePadding;
        // The row was built at the origin because a right-aligned bubble's x depends on the row's
        // width; now each button moves below the text, 6 after its neighbour.
        for (auto b = firstButton; b < content.buttons.size(); ++b)
        {
            auto& button = *content.buttons[b];
            button.setTopLeftPosition (juce::roundToInt (bx), juce::roundToInt (y + bubblePadding + textH + 6.0f));
            bx = (float) button.getRight() + 6.0f;
        }

        bubble.bounds = { x, y, w, h };
        content.bubbles.push_back (std::move (bubble));
        y += h + 6.0f;
    }

    const auto visibleHeight = viewport.getMaximumVisibleHeight();
    // Content fills at least the visible area, so presses below the last bubble still reach it and
    // hitTest can place them at the end of the text.
    content.setSize (juce::roundToInt (W), juce::jmax (juce::roundToInt (y + 8.0f), visibleHeight));
    viewport.setViewPosition (0, juce::jmax (0, content.getHeight() - visibleHeight));
    content.repaint();
}

void ChatMessageList::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&)
{
    if (parent.hasType (ids::MESSAGES))
        rebuild();
}

void ChatMessageList::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int)
{
    if (parent.hasType (ids::MESSAGES))
        rebuild();
}

// Only properties that affect the list cause a rebuild; others leave the selection and scroll
// position alone.
void ChatMessageList::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if ((tree == stateTree && property == ids::chatDevMode)
        || (tree.hasType (ids::MESSAGE)
            && (property == ids::text || property == ids::actions || property == ids::payload || property == ids::scriptInvalid)))
        rebuild();
}

//==============================================================================
ChatMessageList::Content::Content (ChatMessageList& list) : owner (list)
{
    setWantsKeyboardFocus (true);
}

// The part of bubble i that is selected, end exclusive; equal ends mean nothing. For a selection
// from bubble 1, index 4, to bubble 3, index 2, bubble 1 gives 4 to its length, bubble 2 its whole
// text and bubble 3 gives 0 to 2.
std::pair<int, int> ChatMessageList::Content::selectedRangeOf (int i) const
{
    if (! hasSelection())
        return { 0, 0 };
    // The caret lies before the anchor after an upward or leftward drag, so the two are put in
    // order first.
    const auto start = std::min (anchor, caret);
    const auto end = std::max (anchor, caret);
    if (i < start.bubble || i > end.bubble || i >= (int) bubbles.size())
        return { 0, 0 };
    const auto length = bubbles[(size_t) i].text.length();
    const auto from = juce::jlimit (0, length, i == start.bubble ? start.index : 0);
    const auto to = juce::jlimit (0, length, i == end.bubble ? end.index : length);
    return { from, to };
}

void ChatMessageList::Content::paintSelection (juce::Graphics& g, int i) const
{
    const auto [from, to] = selectedRangeOf (i);
    if (from >= to)
        return;
    const auto& bubble = bubbles[(size_t) i];
    const auto fill = getBubbleColour (bubble.role);
    // Dark bubbles get a translucent white highlight, as the normal colour is meant for light
    // fills.
    g.setColour (fill.getPerceivedBrightness() < 0.6f ? juce::Colour (0x80ffffff) : kSelectionColour);

    for (int l = 0; l < bubble.layout.getNumLines(); ++l)
    {
        const auto& line = bubble.layout.getLine (l);
        float left = 0, right = 0;
        bool any = false;
        for (const auto* run : line.runs)
            for (int gi = 0; gi < run->glyphs.size(); ++gi)
            {
                const auto start = glyphCharacter (*run, gi);
                // When a run has more glyphs than characters, neighbours can share a start; each
                // glyph still covers at least one character, so it can be highlighted.
                const auto end = juce::jmax (start + 1, glyphEndCharacter (*run, gi));
                if (end <= from || start >= to)
                    continue;
                const auto& glyph = run->glyphs.getReference (gi);
                // Glyph anchors are relative to the line and line origins to the layout; the
                // bubble's corner and padding are added when filling.
                const auto gx = glyph.anchor.x + line.lineOrigin.x;
                left = any ? juce::jmin (left, gx) : gx;
                right = any ? juce::jmax (right, gx + glyph.width) : gx + glyph.width;
                any = true;
            }
        if (! any)
            continue;
        const auto top = line.lineOrigin.y - line.ascent;
        g.fillRect (bubble.bounds.getX() + bubblePadding + left, bubble.bounds.getY() + bubblePadding + top, juce::jmax (right - left, 1.0f), juce::jmax (line.ascent + line.descent, 1.0f));
    }
}

void ChatMessageList::Content::paint (juce::Graphics& g)
{
    for (size_t i = 0; i < bubbles.size(); ++i)
    {
        const auto& bubble = bubbles[i];
        g.setColour (getBubbleColour (bubble.role));
        g.fillRoundedRectangle (bubble.bounds, 8.0f);
        // The highlight goes over the fill but under the text, which keeps the glyphs at full
        // contrast.
        paintSelection (g, (int) i);
        auto inner = bubble.bounds.reduced (bubblePadding);
        inner.setSize (juce::jmax (0.0f, inner.getWidth()), juce::jmax (0.0f, inner.getHeight()));
        bubble.layout.draw (g, inner);
    }
}

ChatMessageList::Content::Position ChatMessageList::Content::hitTest (juce::Point<float> point) const
{
    // Points above the first bubble give the default position, which selectAll also uses as the
    // start of the text.
    if (bubbles.empty() || point.y < bubbles.front().bounds.getY())
        return {};
    for (size_t i = 0; i < bubbles.size(); ++i)
    {
        const auto& bubble = bubbles[i];
        const bool last = i + 1 == bubbles.size();
        const auto nextTop = last ? 10000000.0f : bubbles[i + 1].bounds.getY();
        if (point.y >= nextTop)
            continue;
        const auto bottom = bubble.bounds.getBottom();
        if (point.y <= bottom)
            return { (int) i, characterIndexAt (bubble, point) };
        // The gap between bubbles is split at its middle. With a bottom at 100 and the next top at
        // 106, y 102 gives the end of the upper text and y 104 the start of the lower.
        if (last || point.y < (bottom + nextTop) / 2.0f)
            return { (int) i, bubble.text.length() };
        return { (int) i + 1, 0 };
    }
    return { (int) bubbles.size() - 1, bubbles.back().text.length() };
}

int ChatMessageList::Content::characterIndexAt (const Bubble& bubble, juce::Point<float> point)
{
    const auto& layout = bubble.layout;
    const auto length = bubble.text.length();
    if (layout.getNumLines() == 0)
        return 0;
    const auto ly = point.y - (bubble.bounds.getY() + bubblePadding);
    const auto& lastLine = layout.getLine (layout.getNumLines() - 1);
    if (ly > lastLine.lineOrigin.y + lastLine.descent)
        return length;

    int lineIndex = 0;
    for (int l = 0; l < layout.getNumLines(); ++l)
        if (layout.getLine (l).lineOrigin.y - layout.getLine (l).ascent <= ly)
            lineIndex = l;
    const auto& line = layout.getLine (lineIndex);

    const auto lx = point.x - (bubble.bounds.getX() + bubblePadding);
    for (const auto* run : line.runs)
        for (int gi = 0; gi < run->glyphs.size(); ++gi)
        {
            const auto& glyph = run->glyphs.getReference (gi);
            // The first glyph whose middle lies right of the point wins. For a glyph at 10 with
            // width 8, x 13 puts the caret before it and x 15 moves on to the next.
            if (glyph.anchor.x + line.lineOrigin.x + glyph.width / 2.0f > lx)
                return juce::jlimit (0, length, glyphCharacter (*run, gi));
        }
    return juce::jlimit (0, length, line.stringRange.getEnd());
}

// Selects the run of letters and digits, or of whitespace, around p. In "Delete bars", index 8
// gives 7 to 11. Other characters leave same empty and are selected singly; a position at the
// text's end only places the caret.
void ChatMessageList::Content::selectWordAt (Position p)
{
    if (p.bubble < 0 || p.bubble >= (int) bubbles.size())
        return;
    const auto& text = bubbles[(size_t) p.bubble].text;
    const auto length = text.length();
    auto i = juce::jlimit (0, length, p.index);
    if (i == length)
    {
        anchor = caret = { p.bubble, length };
        repaint();
        return;
    }
    const auto c = text[i];
    std::function<bool (juce::juce_wchar)> same;
    if (juce::CharacterFunctions::isLetterOrDigit (c))
        same = [] (juce::juce_wchar ch)
        { return juce::CharacterFunctions::isLetterOrDigit (ch); };
    else if (juce::CharacterFunctions::isWhitespace (c))
        same = [] (juce::juce_wchar ch)
        { return juce::CharacterFunctions::isWhitespace (ch); };
    int start = i, end = i + 1;
    if (same)
    {
        while (start > 0 && same (text[start - 1]))
            --start;
        while (end < length && same (text[end]))
            ++end;
    }
    anchor = { p.bubble, start };
    caret = { p.bubble, end };
    repaint();
}

void ChatMessageList::Content::selectAll()
{
    if (bubbles.empty())
        return;
    anchor = {};
    caret = { (int) bubbles.size() - 1, bubbles.back().text.length() };
    repaint();
}

// Joins the selected parts with blank lines, each prefixed with its role label even when only part
// of one message is selected. Bubbles without selected text are left out.
juce::String ChatMessageList::Content::getSelectedText() const
{
    if (! hasSelection() || bubbles.empty())
        return {};
    const auto start = std::min (anchor, caret);
    const auto end = std::max (anchor, caret);
    juce::StringArray parts;
    for (int i = start.bubble; i <= end.bubble; ++i)
    {
        if (i < 0 || i >= (int) bubbles.size())
            continue;
        const auto [from, to] = selectedRangeOf (i);
        const auto part = bubbles[(size_t) i].text.substring (from, to);
        if (part.isNotEmpty())
            parts.add (getRoleLabel (bubbles[(size_t) i].role) + ": " + part);
    }
    return parts.joinIntoString ("\n\n");
}

void ChatMessageList::Content::copySelection() const
{
    const auto text = getSelectedText();
    if (text.isNotEmpty() && owner.services.copyToClipboard)
        owner.services.copyToClipboard (text);
}

void ChatMessageList::Content::mouseDown (const juce::MouseEvent& e)
{
    grabKeyboardFocus();
    const auto p = hitTest (e.position);
    popupPress = e.mods.isPopupMenu() || e.mods.isCtrlDown();
    if (popupPress)
    {
        const auto start = std::min (anchor, caret);
        const auto end = std::max (anchor, caret);
        // A popup press inside the selection keeps it, so that Copy applies to it; elsewhere the
        // caret moves to the press. The end is exclusive.
        if (! hasSelection() || p < start || ! (p < end))
        {
            anchor = caret = p;
            repaint();
        }
        return;
    }
    anchor = caret = p;
    dragging = true;
    // Repeats drag events every 40 ms while the button is held, so scrolling goes on with the
    // pointer still at the edge.
    beginDragAutoRepeat (40);
    repaint();
}

void ChatMessageList::Content::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    if (auto* view = findParentComponentOfClass<juce::Viewport>())
        view->autoScroll (view->getLocalPoint (nullptr, e.getScreenPosition()).x, view->getLocalPoint (nullptr, e.getScreenPosition()).y, 24, 16);
    // Scrolling has just moved content under the pointer, so the position is worked out again from
    // the screen instead of taken from the event.
    caret = hitTest (getLocalPoint (nullptr, e.getScreenPosition()).toFloat());
    repaint();
}

void ChatMessageList::Content::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    beginDragAutoRepeat (0);
    // The menu waits for the release; mouseDown has already settled which selection it applies to.
    if (popupPress)
        showPopupMenu();
    popupPress = false;
}

void ChatMessageList::Content::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    selectWordAt (hitTest (e.position));
    dragging = false;
}

bool ChatMessageList::Content::keyPressed (const juce::KeyPress& key)
{
    const auto mods = platform::toKitModifiers (key.getModifiers());
    const platform::KitModifiers commandOnly { .command = true };
    // Key codes for letters may arrive in upper case, so they are lowered before comparing.
    // Unhandled keys return false and pass on to the parent components.
    const auto code = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());
    if (mods == commandOnly && code == 'c')
    {
        copySelection();
        return true;
    }
    if (mods == commandOnly && code == 'a')
    {
        selectAll();
        return true;
    }
    return false;
}

void ChatMessageList::Content::showPopupMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "Copy", hasSelection());
    menu.addItem (2, "Select All", ! bubbles.empty());
    // The menu returns at once and reports later, when content may be gone; the safe pointer is
    // then null. Dismissing the menu gives 0, which matches neither item.
    juce::Component::SafePointer<Content> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                        [self] (int result)
                        {
                            if (self == nullptr)
                                return;
                            if (result == 1)
                                self->copySelection();
                            else if (result == 2)
                                self->selectAll();
                        });
}
} // namespace cvt
