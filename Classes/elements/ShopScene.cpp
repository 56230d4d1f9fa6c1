/*
 * Walks up the parent chain, testing each node by dynamic_cast; a null node gives nullptr.
 */
#include "elements/ShopScene.h"

#include "platform/Node.h"

ShopScene* ShopScene::of(const engine::Node* node) {
    for (const engine::Node* n = node; n; n = n->getParent())
        if (auto* shop = dynamic_cast<ShopScene*>(const_cast<engine::Node*>(n)))
            return shop;
    return nullptr;
}
