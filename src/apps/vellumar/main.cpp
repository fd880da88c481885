// vellumar: the graphics merger's entry.
int main() { return 0; }
