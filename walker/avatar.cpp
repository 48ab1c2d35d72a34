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
    // selectSequence restarts the frame, so a bump that already plays is left alone.
    if (avatar.currentSequence() != bumpSequence) avatar.selectSequence(bumpSequence);
}
