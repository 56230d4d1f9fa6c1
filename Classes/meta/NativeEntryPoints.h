#pragma once
// The functions the host application calls back into the game, under the
// names its Java side binds to. Each takes the host's environment and the
// calling object (or class) first; the game never looks inside them, so they
// are opaque here and no Java headers are needed. All run on the main thread.
#include <cstdint>

extern "C" {

typedef struct PQJavaEnv PQJavaEnv;
typedef struct PQJavaObject PQJavaObject;

void Java_com_brevimont_Plumquest_Plumquest2_testCallC(PQJavaEnv* env, PQJavaObject* object);
void Java_com_brevimont_Plumquest_PQCameraActivity_photoEnd(PQJavaEnv* env, PQJavaObject* object, int32_t tookPhoto);
void Java_com_brevimont_Plumquest_PQCameraActivity_setBackCamera(PQJavaEnv* env, PQJavaObject* object, int32_t isBack);
void Java_com_brevimont_Plumquest_Plumquest2_albumEnd(PQJavaEnv* env, PQJavaObject* object, int32_t chosePicture);
void Java_com_brevimont_Plumquest_PQCameraActivity_openCameraFail(PQJavaEnv* env, PQJavaObject* object);
void Java_com_brevimont_Plumquest_Plumquest2_completeRewardVideo(PQJavaEnv* env, PQJavaObject* object);
void Java_com_brevimont_Plumquest_Plumquest2_setAdmob(PQJavaEnv* env, PQJavaObject* object, int32_t admob);
// Non-zero: the host should show its banner advertisement.
uint8_t Java_com_brevimont_Plumquest_Plumquest2_checkNeedBanner(PQJavaEnv* env, PQJavaObject* object);
void Java_com_brevimont_Plumquest_Plumquest2_completeRateChoice(PQJavaEnv* env, PQJavaObject* object, int32_t choice);

} // extern "C"
