#include "meta/VideoReward.h"

#include <cstdio>

#include "meta/DataManager.h"

void VideoReward::markWatched() {
    DataManager::getInstance()->setVideoState(1);
}

bool VideoReward::isWaitingForClaim() {
    return DataManager::getInstance()->getVideoState() == 1;
}

int VideoReward::claim() {
    DataManager* data = DataManager::getInstance();
    // Only a watched video pays: a second tap on Claim during the button swap
    // must not pay twice.
    if (data->getVideoState() != 1)
        return 0;
    int coins = data->getVideoCoins();
    data->giveCurCoins(static_cast<unsigned>(coins));
    data->setVideoState(0);
    return coins;
}

std::string VideoReward::earnText(int coins) {
    char text[64];
    std::snprintf(text, sizeof text, "and earn %d %s .", coins, coins == 1 ? "coin" : "coins");
    return text;
}
