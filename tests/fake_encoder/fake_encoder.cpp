// Placeholder; the scripted fake encoder is being written.
int main() { return 0; }
