#pragma once
// What the output back-ends pull samples with: fills bytes bytes of interleaved samples and returns
// how many it delivered (the synthesizer's block function behind a user pointer).
typedef int (*GenFillCallback)(void* user, void* buffer, int bytes);
