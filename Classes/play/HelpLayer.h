#pragma once
// Five pages of how to play, turned with next (and back), with a page
// counter. Its delegate hears when it has closed.
#include "meta/CommonLayer.h"

class HelpLayerDelegate;
namespace engine {
class Label;
}

class HelpLayer : public CommonLayer {
public:
    static constexpr int kTag = 56;
    static constexpr int kPages = 5;
    static constexpr int kCounterTag = 11;

    ENGINE_CREATE_FUNC(HelpLayer)
    bool init() override;

    void setDelegate(HelpLayerDelegate* delegate) { _delegate = delegate; }
    void onNext(engine::Ref* sender);
    void onPrev(engine::Ref* sender);

    void initInner() override;
    void onCloseAnimEnd() override;
    std::string getLayerBGSpriteFrameName() override { return "level_complete_bg.png"; }

    int getPage() const { return _page; }
    engine::Label* getCounter() const { return _counter; }
    engine::MenuItem* getNextButton() const { return _next; }

private:
    void showPage(int page);

    HelpLayerDelegate* _delegate = nullptr;
    int _page = 1;
    engine::Label* _counter = nullptr;
    engine::MenuItem* _next = nullptr;
};
