// mazerun's character instance and the sequence hooks the motion step calls.
#include "walker/avatar.h"

#include "walker/motion.h"

ModelInstance avatar;

void setupAvatar(ModelInstance& instance) {
    initModelInstance("homer.mdl", instance);
}

int avatarSequence() {
    return avatar.currentSequence();
}

void selectAvatarSequence(int sequence) {
    avatar.selectSequence(sequence);
}

void startAvatarBump() {
    avatar.selectSequence(bumpSequence);
}
