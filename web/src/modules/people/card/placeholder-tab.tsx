import { Construction } from 'lucide-react';

import { EmptyState } from '@/shared/ui/empty-state';

import '../people.css';

/** A tab whose screens come with their own part of the card (requisites, debts, the payslip). */
export function PlaceholderTab({ title }: { title: string }) {
  return (
    <div className="people-tab">
      <EmptyState
        icon={Construction}
        title={title}
        description={`Вкладка «${title}» ещё готовится: её данные появятся здесь вместе с экранами своего раздела.`}
      />
    </div>
  );
}
