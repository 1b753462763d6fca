/*
 * Shows the chord library as a scrolling list of rows beside a strip of letter tabs. Tabs and rows
 * don't call each other: a tab writes the filter letter into the library's tree, and both the
 * strip and the list listen to that tree and refresh themselves. The list throws away its rows and
 * builds them anew on a change of filter and on an item added or removed. A row edits its own
 * item's name in place, and hands selection and removal to the list through callbacks.
 */
#include "tools/brv/window/BrvLibraryWidget.h"

#include "tools/brv/window/BrvConstants.h"
#include "ui/gfx/Dialogs.h"
#include "ui/gfx/FontStyle.h"
#include "ui/gfx/Shapes.h"

namespace brv
{
namespace
{
    using Item = BrvLibraryState::ItemList::Item;

    // A tree listener also hears about changes in nested trees, so the child callbacks use this to
    // pick out the adding and removing of items from the rest.
    bool isItemList (const juce::ValueTree& tree) { return tree.hasType (BrvLibraryState::ItemList::ITEM_LIST); }
} // namespace

//==============================================================================
const std::vector<juce::String>& BrvLibraryFilterTabBar::getLetters()
{
    static const std::vector<juce::String> letters { "", "C", "D", "E", "F", "G", "A", "B" };
    return letters;
}

BrvLibraryFilterTabBar::BrvLibraryFilterTabBar (BrvLibraryState l) : library (std::move (l))
{
    // The tabs must exist before syncFromState, which walks them, and before the listener can call
    // it.
    buildTabs();
    syncFromState();
    library.getTree().addListener (this);
}

BrvLibraryFilterTabBar::~BrvLibraryFilterTabBar()
{
    // The tree can outlive this component, so it must not keep a listener that is gone.
    library.getTree().removeListener (this);
}

void BrvLibraryFilterTabBar::buildTabs()
{
    tabs.clear();
    for (const auto& letter : getLetters())
    {
        auto tab = std::make_unique<Tab>();
        tab->letter = letter;
        // The click only writes the letter. The selected look comes back through
        // valueTreePropertyChanged.
        tab->onClick = [this, letter]
        { library.setFilterLetter (letter); };
        addAndMakeVisible (*tab);
        tabs.push_back (std::move (tab));
    }
}

bool BrvLibraryFilterTabBar::filterLetterHasItems (const juce::String& letter)
{
    const auto list = library.getOrCreateItemList();
    // The match is case-sensitive and looks only at the start of the name: "C#m" counts for "C",
    // "c7" does not. Every name starts with an empty letter, so that tab has items as soon as the
    // list does.
    for (int i = 0; i < list.size(); ++i)
        if (list.getItem (i).getStoreName().startsWith (letter))
            return true;
    return false;
}

void BrvLibraryFilterTabBar::syncFromState()
{
    const auto filter = library.getFilterLetter();
    for (auto& tab : tabs)
    {
        tab->selected = tab->letter == filter;
        tab->hasItems = filterLetterHasItems (tab->letter);
        tab->repaint();
    }
}

void BrvLibraryFilterTabBar::resized()
{
    // The division relies on the constructor having built the tabs. With eight tabs, a height of
    // 170 gives 21 each and leaves 2 pixels at the bottom.
    const int h = getHeight() / (int) tabs.size();
    for (size_t i = 0; i < tabs.size(); ++i)
        tabs[i]->setBounds (0, (int) i * h, getWidth(), h);
}

void BrvLibraryFilterTabBar::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Property changes of nested trees, such as the items, arrive here too. Comparing the tree as
    // well as the property lets only the library's own filter letter through.
    if (tree == library.getTree() && property == BrvLibraryState::filterLetter)
        syncFromState();
}

void BrvLibraryFilterTabBar::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&)
{
    if (isItemList (parent))
        syncFromState();
}

void BrvLibraryFilterTabBar::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int)
{
    if (isItemList (parent))
        syncFromState();
}

void BrvLibraryFilterTabBar::Tab::paint (juce::Graphics& g)
{
    juce::Colour text = juce::Colours::white, back (0xff666666);
    if (! hasItems)
    {
        text = juce::Colour (0xff333333);
        back = juce::Colour (0xff111111);
    }
    else if (isMouseOver())
    {
        text = text.brighter (0.5f);
        back = back.brighter (0.5f);
    }
    // Tested last so that it overrides the other colours: the chosen tab stands out even when it
    // has no items. A dim tab still takes clicks.
    if (selected)
    {
        text = juce::Colour (0xff333333);
        back = BrvConstants::kOverlayColor;
    }
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (back);
    gfx::fillRoundedRect (g, bounds, 3.0f, true, false, true, false);
    g.setColour (juce::Colour (0xff111111));
    gfx::drawRoundedRect (g, bounds, 3.0f, 1.0f, true, false, true, false);
    g.setColour (text);
    g.drawText (letter.isEmpty() ? juce::String ("All") : letter, getLocalBounds(), juce::Justification::centred, false);
}

void BrvLibraryFilterTabBar::Tab::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

//==============================================================================
BrvLibraryItemWidget::BrvLibraryItemWidget (Item i) : item (std::move (i))
{
    editor.setTheme (DarkTextEditor::light);
    editor.onReturnKey = [this]
    { submitEditor(); };
    editor.onFocusLost = [this]
    { submitEditor(); };
    // Escape hides the editor without saving. The loss of focus that follows also calls
    // submitEditor, which finds the editor hidden and drops the text.
    editor.onEscapeKey = [this]
    { editor.setVisible (false); };
    addChildComponent (editor);

    removeButton.onClick = [this]
    {
        if (onRemove)
            onRemove();
    };
    addAndMakeVisible (removeButton);
}

void BrvLibraryItemWidget::showEditor()
{
    // The text is filled in without a change notification. The editor is made visible before it
    // asks for the focus, because a component that isn't showing can't take it.
    editor.setText (item.getStoreName(), false);
    editor.setVisible (true);
    editor.grabKeyboardFocus();
}

void BrvLibraryItemWidget::submitEditor()
{
    // Return saves and hides the editor, and hiding it costs it the focus, which calls this method
    // a second time. The check lets only the first call write the name.
    if (! editor.isVisible())
        return;
    item.setStoreName (editor.getText());
    editor.setVisible (false);
    repaint();
}

void BrvLibraryItemWidget::paint (juce::Graphics& g)
{
    auto back = juce::Colour (0xff333333);
    if (hovered)
        back = back.brighter (0.5f);
    g.setColour (back);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
    g.setColour (juce::Colours::white);
    gfx::setFont (g, gfx::FontStyle::PanelCaption);
    g.drawText (item.getStoreName(), getLocalBounds().reduced (3), juce::Justification::centredLeft, true);
}

void BrvLibraryItemWidget::resized()
{
    // The 10-pixel button is centred vertically, with the same margin on its right. In a row 24
    // high, a is 7: the button starts 17 pixels from the right edge and the editor ends 29 from
    // it.
    const int a = (getHeight() - 10) / 2;
    removeButton.setBounds (getWidth() - a - 10, a, 10, 10);
    editor.setBounds (2, 2, getWidth() - 3 * a - 10, getHeight() - 4);
}

void BrvLibraryItemWidget::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void BrvLibraryItemWidget::mouseDoubleClick (const juce::MouseEvent&)
{
    // The presses of a double-click reach mouseDown as well, so the chord is also selected when
    // its name opens for editing.
    showEditor();
}

void BrvLibraryItemWidget::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void BrvLibraryItemWidget::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void BrvLibraryItemWidget::BtnRemove::paint (juce::Graphics& g)
{
    // The 2-pixel inset keeps the round ends of the 2.5-pixel stroke, which reach 1.25 beyond the
    // lines, inside the button.
    const auto r = getLocalBounds().toFloat().reduced (2.0f);
    juce::Path cross;
    cross.startNewSubPath (r.getTopLeft());
    cross.lineTo (r.getBottomRight());
    cross.startNewSubPath (r.getTopRight());
    cross.lineTo (r.getBottomLeft());
    g.setColour (hovered ? juce::Colour (0xfff55442) : juce::Colour (0xffcccccc));
    g.strokePath (cross, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void BrvLibraryItemWidget::BtnRemove::mouseDown (const juce::MouseEvent&)
{
    // The cross is a component of its own, so its press doesn't reach the row's mouseDown, and
    // removing a chord doesn't select it.
    if (onClick)
        onClick();
}

void BrvLibraryItemWidget::BtnRemove::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void BrvLibraryItemWidget::BtnRemove::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

//==============================================================================
BrvLibraryWidget::BrvLibraryWidget (BrvLibraryState l) : library (std::move (l)), tabBar (library)
{
    // The false leaves ownership here: content is a member, and the viewport must not delete it.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);
    buildItemsWithFilter();
    library.getTree().addListener (this);
    addAndMakeVisible (tabBar);
}

BrvLibraryWidget::~BrvLibraryWidget()
{
    library.getTree().removeListener (this);
}

void BrvLibraryWidget::buildItemsWithFilter()
{
    // A component takes itself out of its parent when destroyed, so clearing the vector also
    // empties content.
    items.clear();
    const auto filter = library.getFilterLetter();
    const auto list = library.getOrCreateItemList();
    for (int i = 0; i < list.size(); ++i)
    {
        const auto item = list.getItem (i);
        if (filter.isNotEmpty() && ! item.getStoreName().startsWith (filter))
            continue;
        auto widget = std::make_unique<BrvLibraryItemWidget> (item);
        // The callbacks hold their own copy of item, since the loop's variable is gone by the time
        // of a click.
        widget->onClick = [this, item]
        {
            if (onItemSelected)
                onItemSelected (item);
        };
        widget->onRemove = [this, item]
        { confirmRemoval (item); };
        content.addAndMakeVisible (*widget);
        items.push_back (std::move (widget));
    }
    layoutItems();
}

void BrvLibraryWidget::confirmRemoval (Item item)
{
    if (presenter == nullptr)
        return;
    // The answer may come after a rebuild has destroyed the row, so the lambda carries copies of
    // the library and the item instead of reaching through the row. The list itself is refreshed
    // by valueTreeChildRemoved.
    gfx::confirm (
        *presenter, "Remove chord '" + item.getStoreName() + "'?",
        [library = library, item]() mutable
        { library.getOrCreateItemList().removeItem (item); },
        this);
}

void BrvLibraryWidget::setFilterForItemStoreName (const juce::String& name)
{
    // "Am7" selects "A" and "C#" selects "C". A name that starts with none of the letters, or is
    // empty, clears the filter so that its item still shows.
    for (const auto& letter : BrvLibraryFilterTabBar::getLetters())
        if (letter.isNotEmpty() && name.startsWith (letter))
        {
            library.setFilterLetter (letter);
            return;
        }
    library.setFilterLetter ({});
}

void BrvLibraryWidget::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff111111));
    g.fillRoundedRectangle (viewport.getBounds().toFloat(), 5.0f);
}

void BrvLibraryWidget::resized()
{
    tabBar.setBounds (0, tabStripTop, tabStripWidth, getHeight() - tabStripTop - tabStripBottomGap);
    viewport.setBounds (tabStripWidth, 0, getWidth() - tabStripWidth, getHeight());
    layoutItems();
}

void BrvLibraryWidget::layoutItems()
{
    const int gap = 3;
    for (size_t k = 0; k < items.size(); ++k)
        items[k]->setBounds (5, 5 + (itemHeight + gap) * (int) k, getWidth() - itemWidthReduction, itemHeight);
    // The height counts a gap after the last row too, which serves as the bottom margin. It must
    // be set again on each rebuild, because the viewport takes its scroll range from it.
    content.setSize (getWidth(), 5 + (itemHeight + gap) * (int) items.size());
}

void BrvLibraryWidget::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == library.getTree() && property == BrvLibraryState::filterLetter)
        buildItemsWithFilter();
}

void BrvLibraryWidget::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    if (! isItemList (parent))
        return;
    // The filter moves to the new chord's letter so that its row is in view of the filter. If that
    // letter was already set, no property change is sent, so the list is still rebuilt explicitly
    // below.
    if (child.hasType (Item::ITEM))
        setFilterForItemStoreName (Item (child).getStoreName());
    buildItemsWithFilter();
}

void BrvLibraryWidget::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int)
{
    if (isItemList (parent))
        buildItemsWithFilter();
}
} // namespace brv
