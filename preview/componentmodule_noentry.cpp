// A module that loads but gives no component.
extern "C" int velmor_not_a_component()
{
    return 0;
}
