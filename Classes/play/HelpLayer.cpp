/*
 * Builds all the help pages at once and turns them by switching visibility, with the page number
 * doubling as the picture's tag on the panel. showPage changes the page, the stored number and the
 * counter together, and both directions wrap round. On closing, the delegate is told last.
 */
#include "play/HelpLayer.h"

#include <cstdio>

#include "meta/DialogMotion.h"
#include "meta/TextureHelper.h"
#include "meta/UIUtils.h"
#include "platform/Label.h"
#include "platform/Menu.h"
#include "platform/Sprite.h"
#include "play/HelpLayerDelegate.h"

using namespace engine;

bool HelpLayer::init() {
    TextureHelper::addTextureByType(UIHelp);
    return initCommon();
}

void HelpLayer::initInner() {
    const Size panel = _layerBG->getContentSize();
    addPanelPicture("help_title.png", 0.5f, 0.92f, 2);
    // This text has to agree with kPages and the initial _page, since showPage first rewrites it
    // when a page is turned.
    _counter = Label::createWithTTF("1/5", "DRAgu.ttf", 30);
    _counter->setColor(Color3B(120, 70, 40));
    _counter->setPosition(Vec2(panel.width * 0.5f, panel.height * 0.85f));
    _layerBG->addChild(_counter, 2, kCounterTag);
    // The pages take tags 1 to 5, clear of the counter's 11; more than ten pages would collide
    // with it.
    for (int page = 1; page <= kPages; ++page) {
        char name[32];
        std::snprintf(name, sizeof name, "manual_%d.png", page);
        addPanelPicture(name, 0.5f, 0.45f, 2, page)->setVisible(page == 1);
    }
    auto* start = UIUtils::createButton("level_goal_start.png", [this](Ref* sender) { onClose(sender); });
    start->setVisible(false);
    _next = UIUtils::createButton("level_complete_next.png", [this](Ref* sender) { onNext(sender); });
    _next->setPosition(Vec2(panel.width * 0.5f, _next->getContentSize().height * 0.6f));
    Menu* menu = Menu::create(start, _next);
    menu->setPosition(Vec2::ZERO);
    _layerBG->addChild(menu, 5);
    addCloseButton(_layerBG);
}

void HelpLayer::showPage(int page) {
    if (Node* old = _layerBG->getChildByTag(_page))
        old->setVisible(false);
    _page = page;
    if (Node* shown = _layerBG->getChildByTag(_page))
        shown->setVisible(true);
    char text[16];
    std::snprintf(text, sizeof text, "%d/%d", _page, kPages);
    _counter->setString(text);
}

void HelpLayer::onNext(Ref*) {
    if (isClosing())
        return;
    DialogMotion::playClick();
    // The remainder wraps the last page to the first: 4 gives 5, and 5 gives 0 + 1 = 1.
    showPage(_page % kPages + 1);
}

void HelpLayer::onPrev(Ref*) {
    if (isClosing())
        return;
    DialogMotion::playClick();
    showPage(_page == 1 ? kPages : _page - 1);
}

void HelpLayer::onCloseAnimEnd() {
    // Copied out first, because removing the layer may destroy it and its _delegate member.
    HelpLayerDelegate* delegate = _delegate;
    removeFromParent();
    // Told after the dialog has gone, so the delegate sees no dialog open.
    if (delegate)
        delegate->onHelpLayerClosed();
}
