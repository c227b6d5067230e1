// The screens that explain why there is nothing to show at an address: an unknown page or section, a section
// outside the person's rights, no section at all, and a view a section does not have or does not open. Each
// gives a way on, never a dead end, and never shows the person the raw slug from the address.

import { Compass, KeyRound, Lock, CircleQuestionMark } from 'lucide-react';
import type { ReactNode } from 'react';
import { Link } from 'react-router';

import { EmptyState } from '@/shared/ui/empty-state';

import './route-explanations.css';

function Explanation({ children }: { children: ReactNode }) {
  return <div className="route-explanation">{children}</div>;
}

function ToStart() {
  return (
    <Link className="route-explanation__link" to="/">
      На стартовый экран
    </Link>
  );
}

export function PageNotFound() {
  return (
    <Explanation>
      <EmptyState
        icon={Compass}
        title="Страница не найдена"
        description="Такого адреса в системе нет. Проверьте ссылку или откройте стартовый экран через полосу разделов слева."
        action={<ToStart />}
      />
    </Explanation>
  );
}

export function UnknownSection() {
  return (
    <Explanation>
      <EmptyState
        icon={CircleQuestionMark}
        title="Такого раздела в системе нет"
        description="Ссылка устарела или в ней опечатка. Разделы системы перечислены слева."
        action={<ToStart />}
      />
    </Explanation>
  );
}

export function SectionNotGranted({ title }: { title: string }) {
  return (
    <Explanation>
      <EmptyState
        icon={Lock}
        title={`Раздел «${title}» не входит в ваши права`}
        description="Права выдаёт администратор системы. Если раздел нужен для работы — попросите расширить права и войдите заново."
        action={<ToStart />}
      />
    </Explanation>
  );
}

export function NoSectionsAssigned() {
  return (
    <Explanation>
      <EmptyState
        icon={KeyRound}
        title="Разделы не назначены"
        description="Вашей учётной записи не назначен ни один раздел. Попросите администратора выдать права и войдите заново."
      />
    </Explanation>
  );
}

interface OtherView {
  title: string;
  path: string;
}

function ToView({ view }: { view: OtherView }) {
  return (
    <Link className="route-explanation__link" to={view.path}>
      Открыть «{view.title}»
    </Link>
  );
}

export function UnknownView({ sectionTitle, other }: { sectionTitle: string; other: OtherView | null }) {
  return (
    <Explanation>
      <EmptyState
        icon={Compass}
        title={`Такого экрана в разделе «${sectionTitle}» нет`}
        description="Похоже, ссылка устарела или в ней опечатка."
        action={other === null ? <ToStart /> : <ToView view={other} />}
      />
    </Explanation>
  );
}

export function ViewNotGranted({
  sectionTitle,
  viewTitle,
  other,
}: {
  sectionTitle: string;
  viewTitle: string;
  other: OtherView | null;
}) {
  return (
    <Explanation>
      <EmptyState
        icon={Lock}
        title={`«${viewTitle}» не входит в ваши права`}
        description={
          other === null
            ? `В разделе «${sectionTitle}» вам пока не открыто ни одно представление. Права выдаёт администратор системы: попросите его открыть нужное и войдите заново.`
            : `Права выдаёт администратор системы — а пока в разделе вам доступно «${other.title}».`
        }
        action={other === null ? <ToStart /> : <ToView view={other} />}
      />
    </Explanation>
  );
}
