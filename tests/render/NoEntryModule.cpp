// A loadable module without the entry renderImage.

extern "C" __attribute__((visibility("default"))) int somethingElse()
{
    return 1;
}
