/*
 * Chooses between the rating prompt and an advertisement, both requested through callJava.
 */
#include "meta/AdUtils.h"

#include "meta/DataManager.h"
#include "meta/PQJniUtils.h"

void AdUtils::showAdmob() {
    if (DataManager::getInstance()->getFarthest() >= kFirstAdLevel)
        PQJniUtils::callJava("displayInterstitial");
}

bool AdUtils::isRaterLevel(unsigned level) {
    // True for 9, 15, 20, 25 and so on; 10 falls below the second range.
    return level == 9 || (level >= 11 && level % 5 == 0);
}

bool AdUtils::showRaterOrAdmob(unsigned completedLevel) {
    if (DataManager::getInstance()->getIsShowRater() && isRaterLevel(completedLevel)) {
        PQJniUtils::callJava("rateNow");
        return true;
    }
    showAdmob();
    return false;
}
